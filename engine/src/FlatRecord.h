// Flat records: sequences and repeats of up to four moves, scales,
// rotations, jumps and waits kept as one record, each part's duration, ease
// and effect inline, stepped by kind without a call per part.
#pragma once

#include "Interval.h"
#include "Repeat.h"
#include "Sequence.h"
#include "engine/Action.h"
#include "engine/Node.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng::detail {

// The interval actions a flat record holds as parts.
enum class Kind : std::uint8_t { ScaleTo, RotateTo, RotateBy, MoveTo, MoveBy, JumpBy, Wait };

// Records of parts of every kind: the part's kind picks its effect.
struct AnyKind {
    union Def {
        Def() : wait{} {}
        effect::ScaleTo scaleTo;
        effect::RotateTo rotateTo;
        effect::RotateBy rotateBy;
        effect::MoveTo moveTo;
        effect::MoveBy moveBy;
        effect::JumpBy jumpBy;
        effect::Wait wait;
    };
    union State {
        State() : none{} {}
        effect::ScaleTo::State scale;
        effect::Rotation rotation;
        effect::Path path;
        effect::NoState none;
    };
    template <class Fn> static decltype(auto) visit(Kind k, Def& d, State& s, Fn&& fn) {
        switch (k) {
        case Kind::ScaleTo:
            return fn(d.scaleTo, s.scale);
        case Kind::RotateTo:
            return fn(d.rotateTo, s.rotation);
        case Kind::RotateBy:
            return fn(d.rotateBy, s.rotation);
        case Kind::MoveTo:
            return fn(d.moveTo, s.path);
        case Kind::MoveBy:
            return fn(d.moveBy, s.path);
        case Kind::JumpBy:
            return fn(d.jumpBy, s.path);
        case Kind::Wait:
            break;
        }
        return fn(d.wait, s.none);
    }

    struct Part {
        double duration;
        Def def;
        Kind kind;
    };
    struct Rates {
        float rate[4] = {};
        float of(std::size_t i) const { return rate[i]; }
        void set(std::size_t i, Ease e) { rate[i] = e.rate; }
    };
    struct Count {
        Count(std::size_t n) : n_(static_cast<std::uint8_t>(n)) {}
        operator std::size_t() const { return n_; }
        std::uint8_t n_;
    };
    template <class Fn> static decltype(auto) visit(Part& p, State& s, Fn&& fn) {
        return visit(p.kind, p.def, s, std::forward<Fn>(fn));
    }
};

// What an interval action alone holds, without its running state: the
// makings of a part of any record.
struct PartPlan {
    double duration;
    AnyKind::Def def;
    Kind kind;
    Ease ease;
};

inline bool hasRate(Curve c) {
    return c == Curve::In || c == Curve::Out || c == Curve::InOut;
}

// Records whose parts are all scales (the pulses): one effect and one small
// state, no choice of kind, and one rate for the parts' curves (those that
// have a rate share it), so that a pulse of two parts is one cache line.
struct Scales {
    using State = effect::ScaleTo::State;
    struct Part {
        double duration;
        effect::ScaleTo def;
    };
    struct Rates {
        float rate = 1.0f;
        float of(std::size_t) const { return rate; }
        void set(std::size_t, Ease e) {
            if (hasRate(e.curve)) {
                rate = e.rate;
            }
        }
    };
    // Always two parts: nothing to count.
    struct Count {
        Count(std::size_t) {}
        operator std::size_t() const { return 2; }
    };
    template <class Fn> static decltype(auto) visit(Part& p, State& s, Fn&& fn) { return fn(p.def, s); }
    static Part store(const PartPlan& plan) { return {plan.duration, plan.def.scaleTo}; }
    static bool fit(const PartPlan* plans, std::size_t count) {
        if (count != 2) {
            return false;
        }
        const PartPlan* rated = nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            if (plans[i].kind != Kind::ScaleTo) {
                return false;
            }
            if (hasRate(plans[i].ease.curve)) {
                if (rated && rated->ease.rate != plans[i].ease.rate) {
                    return false;
                }
                rated = &plans[i];
            }
        }
        return true;
    }
};

// A sequence of up to N interval parts, run once, a number of times or for
// ever, as one record: each part's duration, ease and effect inline, and the
// state of the running part only. Stepping a part is a choice of kind and the
// effect's arithmetic, no call out of the record; it does exactly what the
// repeat of the sequence of those actions does, step for step.
template <class Kinds, std::size_t N, class Count> class Flat;
// A pulse of two scales for ever.
using Pulse = Flat<Scales, 2, Forever>;

template <class Kinds, std::size_t N, class Count>
class Flat final : public Rounds<Flat<Kinds, N, Count>, Count> {
    using Base = Rounds<Flat<Kinds, N, Count>, Count>;

  public:
    static constexpr std::size_t kMaxParts = N;

    Flat(const PartPlan* plans, std::size_t count, Count rounds) : Base(rounds), count_(count) {
        this->pure_ = true;
        markKnown();
        for (std::size_t i = 0; i < count; ++i) {
            parts_[i] = store(plans[i]);
            curves_[i] = plans[i].ease.curve;
            rates_.set(i, plans[i].ease);
        }
    }
    // The parts of a record that runs once, repeated as rounds says.
    Flat(const Flat<Kinds, N, Times>& once, Count rounds)
        : Base(rounds), count_(once.count_), rates_(once.rates_), parts_{} {
        this->pure_ = true;
        markKnown();
        std::copy(once.curves_, once.curves_ + N, curves_);
        std::copy(once.parts_, once.parts_ + N, parts_);
    }
    // A record that has not run yet, with the number of its rounds.
    bool untouched() const { return !this->started_; }
    const Count& rounds() const { return this->rounds_; }

  private:
    friend Base;
    template <class, std::size_t, class> friend class Flat;
    // A pulse for ever, every bubble's, is stepped by its kind.
    void markKnown() {
        if constexpr (std::is_same_v<Flat, Pulse>) {
            this->knownKind_ = kKnownPulse;
        }
    }
    using Part = typename Kinds::Part;
    // The running part has not taken its start values yet.
    static constexpr double kNotBegun = -std::numeric_limits<double>::infinity();

    static Part store(const PartPlan& plan) {
        if constexpr (std::is_same_v<Kinds, AnyKind>) {
            return {plan.duration, plan.def, plan.kind};
        } else {
            return Kinds::store(plan);
        }
    }
    double stepRound(Node& n, double dt) {
        return stepParts(
            index_, count_, dt,
            [&](std::size_t i, double given) {
                Part& p = parts_[i];
                const Ease ease{curves_[i], rates_.of(i)};
                const double left = Kinds::visit(p, state_, [&](auto& e, auto& s) {
                    if (elapsed_ == kNotBegun) {
                        // A "to" action takes its start value when its turn comes.
                        s = e.begin(n);
                        elapsed_ = 0.0;
                    }
                    return advanceInterval(elapsed_, p.duration, ease, given,
                                           [&](double t) { e.apply(n, s, t); });
                });
                return left;
            },
            // The next part has not taken its start values.
            [&] { elapsed_ = kNotBegun; });
    }
    void restartRound() {
        index_ = 0;
        elapsed_ = kNotBegun;
    }
    // Summed as a sequence sums its duration.
    double roundDuration() const {
        double d = 0.0;
        for (std::size_t i = 0; i < count_; ++i) {
            d += parts_[i].duration;
        }
        return d;
    }

    // The small fields first: they fill the action's padding.
    std::uint8_t index_ = 0;
    [[no_unique_address]] typename Kinds::Count count_;
    Curve curves_[N] = {};
    typename Kinds::Rates rates_;
    double elapsed_ = kNotBegun;
    typename Kinds::State state_;
    Part parts_[N];
};

// A pulse of two scales, the record of every bubble: one cache line.
static_assert(sizeof(Flat<Scales, 2, Forever>) <= 64);

// The sequence of these actions, once, as one flat record; null when they
// do not all fit one (each must be an interval action of a part's kind that
// has not run).
ActionPtr flatSequence(const std::vector<const Action*>& parts);
// inner repeated as count says, as one flat record: a flat sequence that has
// not run gives its parts, an interval action of a part's kind itself; null
// when inner is neither.
ActionPtr flatRepeat(const Action& inner, Times count);
ActionPtr flatRepeat(const Action& inner, Forever count);

} // namespace eng::detail
