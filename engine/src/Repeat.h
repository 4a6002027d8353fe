// Repeats: the rounds a repeat runs (for ever or a number of times), and the
// stepping of rounds every repeat shares, the general one's and a flat
// record's.
#pragma once

#include "engine/Action.h"

#include <limits>

namespace eng::detail {

inline constexpr double kForever = std::numeric_limits<double>::infinity();

// How many rounds a repeat runs: for ever (nothing to count), or a number
// of them (negative: for ever, for the general repeat).
struct Forever {
    bool none() const { return false; }
    bool lastRound() { return false; }
    double total(double) const { return kForever; }
    void reset() {}
};

struct Times {
    int times;
    int done = 0;
    bool none() const { return times == 0; }
    bool lastRound() { return ++done >= times && times > 0; }
    double total(double round) const { return times < 0 ? kForever : round * times; }
    void reset() { done = 0; }
};

// A repeat of rounds: Derived's stepRound steps the running round (negative
// while it runs, else the time it leaves over), restartRound makes the next
// round fresh and roundDuration is a round's duration.
template <class Derived, class Count> class Rounds : public Action {
  public:
    explicit Rounds(Count count) : rounds_(count) {}
    double duration() const override { return rounds_.total(self().roundDuration()); }
    void begin(Node&) override { rounds_.reset(); }
    void restart() override {
        Action::restart();
        self().restartRound();
        rounds_.reset();
    }

    // Public for the action phase's step of a known kind.
    double advance(Node& n, double dt) final {
        if (rounds_.none()) {
            return dt;
        }
        for (;;) {
            dt = self().stepRound(n, dt);
            if (dt < 0.0) {
                return -1.0;
            }
            if (rounds_.lastRound()) {
                return dt;
            }
            // The next round starts in the same frame with the time left
            // over, so a loop's first frame shows at its exact moment.
            self().restartRound();
            if (self().roundDuration() <= kTimeTolerance) {
                // A round without duration runs once per frame.
                return -1.0;
            }
        }
    }

  protected:
    Derived& self() { return static_cast<Derived&>(*this); }
    const Derived& self() const { return static_cast<const Derived&>(*this); }

    [[no_unique_address]] Count rounds_;
};

} // namespace eng::detail
