#include "Interval.h"

#include "engine/Action.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace eng {

using detail::interval;
namespace effect = detail::effect;

void IntervalAction::restart() {
    Action::restart();
    elapsed_ = 0.0;
}

double IntervalAction::advance(Node& target, double dt) {
    return detail::advanceInterval(elapsed_, duration_, ease_, dt, [&](double t) { update(target, t); });
}

namespace {

// An ease of an action that has one already (or has run): the outer curve
// is this action's, the inner one is applied on the way to the inner action.
class Eased final : public IntervalAction {
  public:
    Eased(IntervalPtr inner, Ease innerEase, Ease outer)
        : IntervalAction(inner->duration()), inner_(std::move(inner)), innerEase_(innerEase) {
        ease_ = outer;
        pure_ = isPure(*inner_);
    }
    void begin(Node& n) override {
        inner_->restart();
        inner_->begin(n);
    }
    void update(Node& n, double t) override { inner_->update(n, t == 1.0 ? 1.0 : innerEase_(t)); }

  private:
    IntervalPtr inner_;
    Ease innerEase_;
};

} // namespace

namespace act {

IntervalPtr ease(IntervalPtr inner, Ease e) {
    if (!inner || e.linear()) {
        return inner;
    }
    if (inner->ease_.linear() && !inner->started_) {
        inner->ease_ = e;
        return inner;
    }
    const Ease innerEase = inner->ease_;
    return std::make_unique<Eased>(std::move(inner), innerEase, e);
}

IntervalPtr moveTo(double d, Vec2 goal) {
    return interval<effect::MoveTo>(d, goal);
}
IntervalPtr moveBy(double d, Vec2 delta) {
    return interval<effect::MoveBy>(d, delta);
}
IntervalPtr jumpBy(double d, Vec2 delta, float height, int jumps) {
    return interval<effect::JumpBy>(d, delta, height, std::max(1, jumps));
}
IntervalPtr scaleTo(double d, float s) {
    return interval<effect::ScaleTo>(d, s, s);
}
IntervalPtr scaleTo(double d, float sx, float sy) {
    return interval<effect::ScaleTo>(d, sx, sy);
}
IntervalPtr rotateTo(double d, float deg) {
    return interval<effect::RotateTo>(d, deg);
}
IntervalPtr rotateBy(double d, float deg) {
    return interval<effect::RotateBy>(d, deg);
}
IntervalPtr wait(double d) {
    return interval<effect::Wait>(d);
}
IntervalPtr animate(std::vector<std::string> pictures, double delay) {
    const double d = delay * static_cast<double>(pictures.size());
    return interval<effect::Animate>(d, std::move(pictures));
}
ActionPtr animateForever(std::vector<std::string> pictures, double delay) {
    return repeatForever(animate(std::move(pictures), delay));
}

IntervalPtr easeIn(IntervalPtr inner, float rate) {
    return ease(std::move(inner), {Curve::In, rate});
}
IntervalPtr easeOut(IntervalPtr inner, float rate) {
    return ease(std::move(inner), {Curve::Out, rate});
}
IntervalPtr easeInOut(IntervalPtr inner, float rate) {
    return ease(std::move(inner), {Curve::InOut, rate});
}
IntervalPtr easeBackOut(IntervalPtr inner) {
    return ease(std::move(inner), {Curve::BackOut});
}
IntervalPtr easeBackInOut(IntervalPtr inner) {
    return ease(std::move(inner), {Curve::BackInOut});
}

} // namespace act
} // namespace eng
