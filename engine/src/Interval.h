// Interval actions inside the engine: the step every interval takes, the
// effects (what an interval does to its node at progress t), an interval
// action alone (Interval<E>) and the ease of an action eased already.
#pragma once

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng::detail {

// One step of an interval of `duration` that has run `elapsed` so far: adds
// dt, hands the eased progress to apply (exactly 1.0 at the end) and returns
// the time left over once the interval is complete, else -1. Every interval
// action steps through here, alone or as a part of a flat record.
template <class Apply>
[[gnu::always_inline]] inline double advanceInterval(double& elapsed, double duration, Ease ease, double dt,
                                                     Apply&& apply) {
    elapsed += dt;
    if (!(elapsed >= duration - kTimeTolerance)) {
        apply(ease(elapsed / duration));
        return -1.0;
    }
    apply(1.0);
    return std::max(0.0, elapsed - duration);
}

inline float lerp(float a, float b, double t) {
    return t == 1.0 ? b : static_cast<float>(a + (static_cast<double>(b) - a) * t);
}

// Effects. Each is a small value: the action's parameters, a State taken from the node
// when the action begins, and apply. An action alone holds one (Interval<E>);
// a flat record holds its parts' effects side by side and one State for the
// running part.
namespace effect {

struct NoState {};

struct ScaleTo {
    float x, y;
    struct State {
        float x = 1.0f, y = 1.0f;
    };
    static constexpr bool kPure = true;
    State begin(const Node& n) const { return {n.scaleX(), n.scaleY()}; }
    void apply(Node& n, State& s, double t) const { n.setScale(lerp(s.x, x, t), lerp(s.y, y, t)); }
};

struct Rotation {
    float start = 0.0f;
};

struct RotateTo {
    float deg;
    using State = Rotation;
    static constexpr bool kPure = true;
    State begin(const Node& n) const { return {n.rotation()}; }
    void apply(Node& n, State& s, double t) const { n.setRotation(lerp(s.start, deg, t)); }
};

struct RotateBy {
    float deg;
    using State = Rotation;
    static constexpr bool kPure = true;
    State begin(const Node& n) const { return {n.rotation()}; }
    void apply(Node& n, State& s, double t) const { n.setRotation(lerp(s.start, s.start + deg, t)); }
};

// Moves stack: each step adds the change of the move's own path since its
// previous step, so other moves of the node go on adding theirs.
struct Path {
    Vec2 start, original, previous;
};

inline Path beginPath(const Node& n) {
    const Vec2 p = n.position();
    return {p, p, p};
}

// offset: where the path is relative to its start at this progress.
inline void place(Node& n, Path& s, Vec2 offset, bool end, Vec2 exactEnd) {
    s.start += n.position() - s.previous;
    Vec2 next = s.start + offset;
    if (end && s.start == s.original) {
        // Moved by this action alone: land exactly on the goal.
        next = exactEnd;
    }
    n.setPosition(next);
    s.previous = next;
}

struct MoveTo {
    Vec2 goal;
    using State = Path;
    static constexpr bool kPure = true;
    State begin(const Node& n) const { return beginPath(n); }
    // The path runs from where the node was when the move began.
    void apply(Node& n, State& s, double t) const {
        place(n, s, (goal - s.original) * static_cast<float>(t), t == 1.0, goal);
    }
};

struct MoveBy {
    Vec2 delta;
    using State = Path;
    static constexpr bool kPure = true;
    State begin(const Node& n) const { return beginPath(n); }
    void apply(Node& n, State& s, double t) const {
        place(n, s, delta * static_cast<float>(t), t == 1.0, s.original + delta);
    }
};

struct JumpBy {
    Vec2 delta;
    float height;
    int jumps;
    using State = Path;
    static constexpr bool kPure = true;
    State begin(const Node& n) const { return beginPath(n); }
    void apply(Node& n, State& s, double t) const {
        // fmod is exact in IEEE arithmetic: the same bits on every platform.
        const double frac = std::fmod(t * jumps, 1.0);
        const double y = height * 4.0 * frac * (1.0 - frac) + delta.y * t;
        const double x = delta.x * t;
        place(n, s, Vec2{static_cast<float>(x), static_cast<float>(y)}, t == 1.0, s.original + delta);
    }
};

struct Wait {
    using State = NoState;
    static constexpr bool kPure = true;
    State begin(const Node&) const { return {}; }
    void apply(Node&, State&, double) const {}
};

// Not pure: showing a picture may load it.
struct Animate {
    std::vector<std::string> pictures;
    struct State {
        int shown = -1;
    };
    static constexpr bool kPure = false;
    State begin(const Node&) const { return {}; }
    void apply(Node& n, State& s, double t) const {
        if (pictures.empty()) {
            return;
        }
        const int count = static_cast<int>(pictures.size());
        // Tolerance: frame i shows once the time of i frames has run.
        int idx = static_cast<int>(std::floor(t * count + 1e-6));
        idx = std::clamp(idx, 0, count - 1);
        if (idx != s.shown) {
            s.shown = idx;
            if (auto* sprite = dynamic_cast<Sprite*>(&n)) {
                sprite->setDisplayPicture(pictures[static_cast<std::size_t>(idx)]);
            }
        }
    }
};

} // namespace effect

// The engine's common actions, which the action phase steps by this tag
// (Action::knownKind_) without a virtual call (KnownStep.h).
enum KnownKind : std::uint8_t { kNotKnown, kKnownMoveTo, kKnownMoveBy, kKnownPulse };

template <class E> constexpr std::uint8_t knownKindOf() {
    if constexpr (std::is_same_v<E, effect::MoveTo>) {
        return kKnownMoveTo;
    } else if constexpr (std::is_same_v<E, effect::MoveBy>) {
        return kKnownMoveBy;
    }
    return kNotKnown;
}

// An interval action alone: its effect, stepped without a virtual call to
// update.
template <class E> class Interval final : public IntervalAction {
  public:
    Interval(double d, E e) : IntervalAction(d), effect_(std::move(e)) {
        pure_ = E::kPure;
        knownKind_ = knownKindOf<E>();
    }
    void begin(Node& n) override { state_ = effect_.begin(n); }
    void update(Node& n, double t) override { effect_.apply(n, state_, t); }
    // Never stepped: its whole state is its duration, ease and effect.
    bool untouched() const { return !started_; }
    const E& effect() const { return effect_; }

    // Public for the action phase's step of a known kind.
    double advance(Node& n, double dt) override {
        return advanceInterval(elapsed_, duration_, ease_, dt,
                               [&](double t) { effect_.apply(n, state_, t); });
    }

  private:
    E effect_;
    typename E::State state_{};
};

template <class E, class... Args> IntervalPtr interval(double d, Args&&... args) {
    return std::make_unique<Interval<E>>(d, E{std::forward<Args>(args)...});
}

} // namespace eng::detail
