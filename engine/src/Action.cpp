#include "engine/Action.h"

#include "ActionPool.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace eng {

void Action::restart() {
    started_ = false;
    done_ = false;
}

void IntervalAction::restart() {
    Action::restart();
    elapsed_ = 0.0;
}

namespace {

// --- moves: each frame adds its own path's change, so moves stack ------------

class MoveBase : public IntervalAction {
  public:
    using IntervalAction::IntervalAction;

  protected:
    void beginMove(Node& n) {
        start_ = n.position();
        original_ = start_;
        previous_ = start_;
    }
    // offset: where the path is relative to its start at progress t.
    void place(Node& n, Vec2 offset, bool end, Vec2 exactEnd) {
        const Vec2 cur = n.position();
        start_ += cur - previous_;
        Vec2 next = start_ + offset;
        if (end && start_ == original_) {
            // Moved by this action alone: land exactly on the goal.
            next = exactEnd;
        }
        n.setPosition(next);
        previous_ = next;
    }
    Vec2 start_, original_, previous_;
};

class MoveBy final : public MoveBase {
  public:
    MoveBy(double d, Vec2 delta) : MoveBase(d), delta_(delta) {}
    void begin(Node& n) override { beginMove(n); }
    void update(Node& n, double t) override {
        place(n, delta_ * static_cast<float>(t), t == 1.0, original_ + delta_);
    }

  private:
    Vec2 delta_;
};

class MoveTo final : public MoveBase {
  public:
    MoveTo(double d, Vec2 goal) : MoveBase(d), goal_(goal) {}
    void begin(Node& n) override {
        beginMove(n);
        delta_ = goal_ - start_;
    }
    void update(Node& n, double t) override { place(n, delta_ * static_cast<float>(t), t == 1.0, goal_); }

  private:
    Vec2 goal_, delta_;
};

class JumpBy final : public MoveBase {
  public:
    JumpBy(double d, Vec2 delta, float height, int jumps)
        : MoveBase(d), delta_(delta), height_(height), jumps_(std::max(1, jumps)) {}
    void begin(Node& n) override { beginMove(n); }
    void update(Node& n, double t) override {
        const double frac = std::fmod(t * jumps_, 1.0);
        const double y = height_ * 4.0 * frac * (1.0 - frac) + delta_.y * t;
        const double x = delta_.x * t;
        place(n, Vec2{static_cast<float>(x), static_cast<float>(y)}, t == 1.0, original_ + delta_);
    }

  private:
    Vec2 delta_;
    float height_;
    int jumps_;
};

// --- scales and rotations --------------------------------------------------------

float lerp(float a, float b, double t) {
    return t == 1.0 ? b : static_cast<float>(a + (static_cast<double>(b) - a) * t);
}

class ScaleTo final : public IntervalAction {
  public:
    ScaleTo(double d, float sx, float sy) : IntervalAction(d), endX_(sx), endY_(sy) {}
    void begin(Node& n) override {
        startX_ = n.scaleX();
        startY_ = n.scaleY();
    }
    void update(Node& n, double t) override { n.setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t)); }
    // Never stepped: its whole state is its duration and goal.
    bool untouched() const { return !started_; }
    float endX() const { return endX_; }
    float endY() const { return endY_; }

  private:
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

class RotateTo final : public IntervalAction {
  public:
    RotateTo(double d, float deg) : IntervalAction(d), end_(deg) {}
    void begin(Node& n) override { start_ = n.rotation(); }
    void update(Node& n, double t) override { n.setRotation(lerp(start_, end_, t)); }

  private:
    float start_ = 0, end_;
};

class RotateBy final : public IntervalAction {
  public:
    RotateBy(double d, float deg) : IntervalAction(d), delta_(deg) {}
    void begin(Node& n) override { start_ = n.rotation(); }
    void update(Node& n, double t) override { n.setRotation(lerp(start_, start_ + delta_, t)); }

  private:
    float start_ = 0, delta_;
};

class Wait final : public IntervalAction {
  public:
    using IntervalAction::IntervalAction;
    void begin(Node&) override {}
    void update(Node&, double) override {}
};

// --- frame animation -------------------------------------------------------------

class Animate final : public IntervalAction {
  public:
    Animate(std::vector<std::string> pictures, double delay)
        : IntervalAction(delay * static_cast<double>(pictures.size())), pictures_(std::move(pictures)) {}
    void begin(Node&) override { shown_ = -1; }
    void update(Node& n, double t) override {
        if (pictures_.empty()) {
            return;
        }
        const int count = static_cast<int>(pictures_.size());
        // Tolerance: frame i shows once the time of i frames has run.
        int idx = static_cast<int>(std::floor(t * count + 1e-6));
        idx = std::clamp(idx, 0, count - 1);
        if (idx != shown_) {
            shown_ = idx;
            if (auto* s = dynamic_cast<Sprite*>(&n)) {
                s->setDisplayPicture(pictures_[static_cast<std::size_t>(idx)]);
            }
        }
    }

  private:
    std::vector<std::string> pictures_;
    int shown_ = -1;
};

// --- instants ------------------------------------------------------------------------

class Instant : public Action {
  public:
    double duration() const override { return 0.0; }
    void begin(Node&) override {}

  protected:
    double advance(Node& n, double dt) override {
        fire(n);
        return dt;
    }
    virtual void fire(Node& n) = 0;
};

class Show final : public Instant {
    void fire(Node& n) override { n.setVisible(true); }
};

class Hide final : public Instant {
    void fire(Node& n) override { n.setVisible(false); }
};

class Call final : public Instant {
  public:
    explicit Call(std::function<void()> fn) : fn_(std::move(fn)) {}

  private:
    void fire(Node&) override {
        if (fn_) {
            fn_();
        }
    }
    std::function<void()> fn_;
};

// --- composition ------------------------------------------------------------------------

class Sequence final : public Action {
  public:
    explicit Sequence(std::vector<ActionPtr> parts) {
        parts_.reserve(parts.size());
        for (auto& p : parts) {
            if (p) {
                parts_.push_back(std::move(p));
            }
        }
    }
    double duration() const override {
        double d = 0;
        for (const auto& p : parts_) {
            d += p->duration();
        }
        return d;
    }
    void begin(Node&) override { index_ = 0; }
    void restart() override {
        Action::restart();
        for (auto& p : parts_) {
            p->restart();
        }
        index_ = 0;
    }
    // A sequence that has not run yet can hand its parts to a repeat.
    bool untouched() const { return !started_; }
    std::size_t partCount() const { return parts_.size(); }
    ActionPtr takePart(std::size_t i) { return std::move(parts_[i]); }
    const Action& part(std::size_t i) const { return *parts_[i]; }

  protected:
    double advance(Node& n, double dt) override {
        // The time a part leaves over goes straight into the next one, so no
        // frame is lost or doubled between parts.
        while (index_ < parts_.size()) {
            const double left = parts_[index_]->step(n, dt);
            if (left < 0.0) {
                return -1.0;
            }
            ++index_;
            dt = left;
        }
        return dt;
    }

  private:
    // In the action pool, beside the parts themselves.
    std::vector<ActionPtr, detail::PoolAllocator<ActionPtr>> parts_;
    std::size_t index_ = 0;
};

class Spawn final : public Action {
  public:
    explicit Spawn(std::vector<ActionPtr> parts) : parts_(std::move(parts)) { std::erase(parts_, nullptr); }
    double duration() const override {
        double d = 0;
        for (const auto& p : parts_) {
            d = std::max(d, p->duration());
        }
        return d;
    }
    void begin(Node&) override {}
    void restart() override {
        Action::restart();
        for (auto& p : parts_) {
            p->restart();
        }
    }

  protected:
    double advance(Node& n, double dt) override {
        double left = std::numeric_limits<double>::infinity();
        bool running = false;
        for (auto& p : parts_) {
            if (p->isDone()) {
                continue;
            }
            const double l = p->step(n, dt);
            if (l < 0.0) {
                running = true;
            } else {
                left = std::min(left, l);
            }
        }
        if (running) {
            return -1.0;
        }
        return std::isinf(left) ? dt : left;
    }

  private:
    std::vector<ActionPtr> parts_;
};

class Repeat final : public Action {
  public:
    Repeat(ActionPtr inner, int times) : inner_(std::move(inner)), times_(times) {}
    double duration() const override {
        return times_ < 0 ? std::numeric_limits<double>::infinity() : inner_->duration() * times_;
    }
    void begin(Node&) override { count_ = 0; }
    void restart() override {
        Action::restart();
        inner_->restart();
        count_ = 0;
    }

  protected:
    double advance(Node& n, double dt) override {
        if (times_ == 0) {
            return dt;
        }
        for (;;) {
            const double left = inner_->step(n, dt);
            if (left < 0.0) {
                return -1.0;
            }
            ++count_;
            if (times_ > 0 && count_ >= times_) {
                return left;
            }
            // Start the next round in the same frame with the time left over,
            // so a loop's first frame shows at its exact moment.
            inner_->restart();
            dt = left;
            if (inner_->duration() <= kTimeTolerance) {
                // A round without duration runs once per frame.
                return -1.0;
            }
        }
    }

  private:
    ActionPtr inner_;
    int times_; // < 0: forever
    int count_ = 0;
};

// Repeat forever of a sequence, kept as one record: Rounds steps the parts
// of the running round (a negative result while it runs, else the time it
// leaves over) and restartRound makes every part fresh again.
template <class Rounds> class ForeverRounds : public Action {
  public:
    double duration() const override { return std::numeric_limits<double>::infinity(); }
    // The record is fresh when made and after restart: nothing to take.
    void begin(Node&) override {}
    void restart() override {
        Action::restart();
        static_cast<Rounds&>(*this).restartRound();
    }

  protected:
    double advance(Node& n, double dt) final {
        auto& rounds = static_cast<Rounds&>(*this);
        for (;;) {
            // The next round starts in the same frame with the time left over.
            dt = rounds.stepRound(n, dt);
            if (dt < 0.0) {
                return -1.0;
            }
            rounds.restartRound();
            if (rounds.roundDuration() <= kTimeTolerance) {
                // A round without duration runs once per frame.
                return -1.0;
            }
        }
    }
};

// Repeat forever of a short sequence of any parts (a cloud's loop of moves), as one
// record: the parts inline and the index of the running part, instead of a
// repeat holding a sequence holding a list of parts. It does exactly what
// that repeat of that sequence does, step for step.
class RepeatSequence final : public ForeverRounds<RepeatSequence> {
  public:
    static constexpr std::size_t kMaxParts = 4;

    explicit RepeatSequence(Sequence& sequence) : count_(sequence.partCount()) {
        allIntervals_ = true;
        for (std::size_t i = 0; i < count_; ++i) {
            parts_[i] = sequence.takePart(i);
            roundDuration_ += parts_[i]->duration();
            allIntervals_ = allIntervals_ && dynamic_cast<IntervalAction*>(parts_[i].get()) != nullptr;
        }
    }

  private:
    friend class ForeverRounds<RepeatSequence>;
    double stepRound(Node& n, double dt) {
        // The time a part leaves over goes straight into the next one.
        while (index_ < count_) {
            Action& part = *parts_[index_];
            const double left =
                allIntervals_ ? static_cast<IntervalAction&>(part).stepInterval(n, dt) : part.step(n, dt);
            if (left < 0.0) {
                return -1.0;
            }
            ++index_;
            dt = left;
        }
        return dt;
    }
    void restartRound() {
        for (std::size_t i = 0; i < count_; ++i) {
            parts_[i]->restart();
        }
        index_ = 0;
    }
    double roundDuration() const { return roundDuration_; }

    ActionPtr parts_[kMaxParts];
    std::size_t count_;
    std::size_t index_ = 0;
    double roundDuration_ = 0.0;
    bool allIntervals_;
};

// Repeat forever of a short sequence of scales (the bubbles' pulse) as one
// flat record: each part is its duration and goal, and only the running
// part has a state (time run, start values). No call leaves the record; it
// does exactly what the repeat of the sequence of scale actions does.
class ScalePulse final : public ForeverRounds<ScalePulse> {
  public:
    // Two parts (the pulse) keep the record in one cache line.
    static constexpr std::size_t kMaxParts = 2;

    // The sequence qualifies when it has not run and holds up to kMaxParts
    // scale actions that have not run either.
    static bool fits(const Sequence& sequence) {
        if (!sequence.untouched() || sequence.partCount() > kMaxParts) {
            return false;
        }
        for (std::size_t i = 0; i < sequence.partCount(); ++i) {
            const auto* scale = dynamic_cast<const ScaleTo*>(&sequence.part(i));
            if (!scale || !scale->untouched()) {
                return false;
            }
        }
        return true;
    }

    explicit ScalePulse(const Sequence& sequence) : count_(static_cast<std::uint8_t>(sequence.partCount())) {
        static_assert(sizeof(ScalePulse) <= 64);
        pure_ = true;
        for (std::size_t i = 0; i < count_; ++i) {
            const auto& scale = static_cast<const ScaleTo&>(sequence.part(i));
            parts_[i] = Part{scale.duration(), scale.endX(), scale.endY()};
        }
    }

  private:
    friend class ForeverRounds<ScalePulse>;
    double stepRound(Node& n, double dt) {
        while (index_ < count_) {
            const Part& part = parts_[index_];
            if (!partBegun_) {
                // A "to" action takes its start value when its turn comes.
                partBegun_ = true;
                startX_ = n.scaleX();
                startY_ = n.scaleY();
            }
            elapsed_ += dt;
            if (!(elapsed_ >= part.duration - kTimeTolerance)) {
                const double t = elapsed_ / part.duration;
                n.setScale(lerp(startX_, part.endX, t), lerp(startY_, part.endY, t));
                return -1.0;
            }
            // The part ends on its exact goal and leaves the rest of dt to
            // the next part, in the same frame.
            n.setScale(part.endX, part.endY);
            dt = std::max(0.0, elapsed_ - part.duration);
            ++index_;
            elapsed_ = 0.0;
            partBegun_ = false;
        }
        return dt;
    }
    void restartRound() {
        index_ = 0;
        elapsed_ = 0.0;
        partBegun_ = false;
    }
    // Summed as the sequence sums its duration, when a round ends.
    double roundDuration() const {
        double d = 0.0;
        for (std::size_t i = 0; i < count_; ++i) {
            d += parts_[i].duration;
        }
        return d;
    }

    struct Part {
        double duration;
        float endX, endY;
    };
    // The small fields first: they fill the action's padding, and the whole
    // record is 64 bytes.
    std::uint8_t index_ = 0;
    std::uint8_t count_;
    bool partBegun_ = false;
    double elapsed_ = 0.0;
    float startX_ = 1.0f, startY_ = 1.0f;
    Part parts_[kMaxParts] = {};
};

// --- eases --------------------------------------------------------------------------------

class Ease final : public IntervalAction {
  public:
    Ease(std::unique_ptr<IntervalAction> inner, std::function<double(double)> curve)
        : IntervalAction(inner->duration()), inner_(std::move(inner)), curve_(std::move(curve)) {}
    void begin(Node& n) override {
        inner_->restart();
        inner_->begin(n);
    }
    void update(Node& n, double t) override { inner_->update(n, t == 1.0 ? 1.0 : curve_(t)); }

  private:
    std::unique_ptr<IntervalAction> inner_;
    std::function<double(double)> curve_;
};

ActionPtr makeEase(ActionPtr inner, std::function<double(double)> curve) {
    auto* interval = dynamic_cast<IntervalAction*>(inner.get());
    if (!interval) {
        // Only interval actions have a progress to ease; others run as they are.
        return inner;
    }
    std::unique_ptr<IntervalAction> owned(static_cast<IntervalAction*>(inner.release()));
    return std::make_unique<Ease>(std::move(owned), std::move(curve));
}

} // namespace

namespace act {

ActionPtr moveTo(double d, Vec2 goal) {
    return std::make_unique<MoveTo>(d, goal);
}
ActionPtr moveBy(double d, Vec2 delta) {
    return std::make_unique<MoveBy>(d, delta);
}
ActionPtr jumpBy(double d, Vec2 delta, float height, int jumps) {
    return std::make_unique<JumpBy>(d, delta, height, jumps);
}
ActionPtr scaleTo(double d, float s) {
    return std::make_unique<ScaleTo>(d, s, s);
}
ActionPtr scaleTo(double d, float sx, float sy) {
    return std::make_unique<ScaleTo>(d, sx, sy);
}
ActionPtr rotateTo(double d, float deg) {
    return std::make_unique<RotateTo>(d, deg);
}
ActionPtr rotateBy(double d, float deg) {
    return std::make_unique<RotateBy>(d, deg);
}
ActionPtr wait(double d) {
    return std::make_unique<Wait>(d);
}
ActionPtr show() {
    return std::make_unique<Show>();
}
ActionPtr hide() {
    return std::make_unique<Hide>();
}
ActionPtr call(std::function<void()> fn) {
    return std::make_unique<Call>(std::move(fn));
}
ActionPtr sequence(std::vector<ActionPtr> parts) {
    return std::make_unique<Sequence>(std::move(parts));
}
ActionPtr spawn(std::vector<ActionPtr> parts) {
    return std::make_unique<Spawn>(std::move(parts));
}
ActionPtr repeat(ActionPtr inner, int times) {
    return std::make_unique<Repeat>(std::move(inner), std::max(0, times));
}
ActionPtr repeatForever(ActionPtr inner) {
    if (auto* sequence = dynamic_cast<Sequence*>(inner.get())) {
        if (ScalePulse::fits(*sequence)) {
            return std::make_unique<ScalePulse>(*sequence);
        }
        if (sequence->untouched() && sequence->partCount() <= RepeatSequence::kMaxParts) {
            return std::make_unique<RepeatSequence>(*sequence);
        }
    }
    return std::make_unique<Repeat>(std::move(inner), -1);
}
ActionPtr animate(std::vector<std::string> pictures, double delay) {
    return std::make_unique<Animate>(std::move(pictures), delay);
}
ActionPtr animateForever(std::vector<std::string> pictures, double delay) {
    return repeatForever(animate(std::move(pictures), delay));
}

ActionPtr easeIn(ActionPtr inner, float rate) {
    return makeEase(std::move(inner), [rate](double t) { return easeInCurve(t, rate); });
}
ActionPtr easeOut(ActionPtr inner, float rate) {
    return makeEase(std::move(inner), [rate](double t) { return easeOutCurve(t, rate); });
}
ActionPtr easeInOut(ActionPtr inner, float rate) {
    return makeEase(std::move(inner), [rate](double t) { return easeInOutCurve(t, rate); });
}
ActionPtr easeBackOut(ActionPtr inner) {
    return makeEase(std::move(inner), easeBackOutCurve);
}
ActionPtr easeBackInOut(ActionPtr inner) {
    return makeEase(std::move(inner), easeBackInOutCurve);
}

} // namespace act
} // namespace eng
