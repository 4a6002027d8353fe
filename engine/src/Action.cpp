#include "engine/Action.h"

#include "engine/Node.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

// What every action shares, and the instants. Interval actions and their
// eases are in Interval.cpp, sequences in Sequence.cpp, repeats in
// Repeat.cpp, and the flat records sequences and repeats of intervals become
// in FlatRecord.cpp.
namespace eng {

void Action::restart() {
    started_ = false;
    done_ = false;
}

bool Action::allPure(const ActionPtr* begin, const ActionPtr* end) {
    return std::all_of(begin, end, [](const ActionPtr& p) { return p && p->pure_; });
}

namespace {

// Actions of no duration: each does its one thing in the frame it starts.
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
  public:
    Show() { pure_ = true; }

  private:
    void fire(Node& n) override { n.setVisible(true); }
};

class Hide final : public Instant {
  public:
    Hide() { pure_ = true; }

  private:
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

} // namespace

namespace act {

ActionPtr show() {
    return std::make_unique<Show>();
}
ActionPtr hide() {
    return std::make_unique<Hide>();
}
ActionPtr call(std::function<void()> fn) {
    return std::make_unique<Call>(std::move(fn));
}

} // namespace act
} // namespace eng
