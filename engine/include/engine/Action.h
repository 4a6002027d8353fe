// Actions: changes of a node's properties over time.
//
// Time is counted in whole frames: an action of duration d completes in the
// frame in which the time of the frames run since it started reaches d (with
// a tolerance of a microsecond). Every action ends on its exact final value.
// Moves stack: each frame a move adds the change of its own path since the
// previous frame. "To" actions take their start value when they start
// (inside a sequence: when their turn comes).
#pragma once

#include "engine/Ease.h"
#include "engine/Geometry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class Node;
class Action;
namespace detail {
struct KnownStep;
}
class IntervalAction;
using ActionPtr = std::unique_ptr<Action>;
// Interval actions have a progress an ease can map: moves, scales,
// rotations, jumps, waits and frame animations. Eases take them by type, so
// easing anything else (a sequence, a call) does not compile.
using IntervalPtr = std::unique_ptr<IntervalAction>;

inline constexpr double kTimeTolerance = 1e-6;

namespace act {
// The interval action with its progress mapped by ease; a linear ease
// leaves it as it is.
IntervalPtr ease(IntervalPtr inner, Ease ease);
} // namespace act

class Action {
  public:
    virtual ~Action() = default;

    // Actions come from a pool of their own: the action phase walks them in
    // the order they were made, and packed together that walk streams through
    // memory instead of chasing scattered heap blocks.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    // Advances by dt. Returns the part of dt left over when the action
    // finished during this step (>= 0), or a negative value while it runs.
    // Inline: it runs for every action in every frame.
    double step(Node& target, double dt) { return stepAs(*this, target, dt); }
    bool isDone() const { return done_; }
    // Makes the action start afresh on its next step (repeats use it).
    virtual void restart();
    // Total duration; infinite for repeat forever.
    virtual double duration() const = 0;
    // Takes the start values from target (called by the first step).
    virtual void begin(Node& target) = 0;

  protected:
    virtual double advance(Node& target, double dt) = 0;
    // The step of an action whose type A is known: a final A's begin and
    // advance are then called directly, and inline.
    template <class A> static double stepAs(A& a, Node& target, double dt) {
        if (a.done_) {
            return dt;
        }
        if (!a.started_) {
            a.started_ = true;
            a.begin(target);
        }
        const double left = a.advance(target, dt);
        if (left >= 0.0) {
            a.done_ = true;
        }
        return left;
    }
    // Whether that action, or every one of these, is pure (see pure_).
    static bool isPure(const Action& a) { return a.pure_; }
    static bool allPure(const ActionPtr* begin, const ActionPtr* end);

    // One byte of flags, so that the records of the engine's own actions
    // can start right after it.
    bool started_ : 1 = false;
    bool done_ : 1 = false;
    // Set by actions whose step calls nothing back and changes nothing but
    // their own node's properties: the action phase steps a node whose
    // actions are all pure without guarding against callbacks.
    bool pure_ : 1 = false;
    // Which of the engine's common actions this is (0: none of them), so
    // that the action phase steps it without a virtual call.
    std::uint8_t knownKind_ : 2 = 0;

  private:
    friend class Node;
    friend struct detail::KnownStep;
    // Stopped by its node, or finished: destroyed once its node's actions
    // are done stepping.
    bool stopped_ : 1 = false;
};

// An action with a fixed duration that maps its progress t in [0, 1], through
// its ease, to its effect.
class IntervalAction : public Action {
  public:
    explicit IntervalAction(double d) : duration_(d) {}
    double duration() const override { return duration_; }
    void restart() override;
    // Sets the node for the eased progress t. t is exactly 1.0 at the end;
    // eases may pass values outside [0, 1] on the way.
    virtual void update(Node& target, double t) = 0;
    Ease ease() const { return ease_; }

  protected:
    double advance(Node& target, double dt) override;

    double duration_;
    double elapsed_ = 0.0;
    Ease ease_;

  private:
    friend IntervalPtr act::ease(IntervalPtr inner, Ease ease);
};

namespace act {

// Moves.
IntervalPtr moveTo(double d, Vec2 goal);
IntervalPtr moveBy(double d, Vec2 delta);
IntervalPtr jumpBy(double d, Vec2 delta, float height, int jumps);
// Scales, absolute.
IntervalPtr scaleTo(double d, float s);
IntervalPtr scaleTo(double d, float sx, float sy);
// Rotations, degrees clockwise.
IntervalPtr rotateTo(double d, float deg);
IntervalPtr rotateBy(double d, float deg);
// Time and visibility.
IntervalPtr wait(double d);
ActionPtr show();
ActionPtr hide();
ActionPtr call(std::function<void()> fn);
// Composition. Sequences and repeats of up to four moves, scales, rotations,
// jumps and waits are kept as one flat record, stepped without a call per part.
ActionPtr sequence(std::vector<ActionPtr> parts);
template <class... A> ActionPtr seq(A&&... parts) {
    std::vector<ActionPtr> v;
    v.reserve(sizeof...(parts));
    (v.push_back(std::forward<A>(parts)), ...);
    return sequence(std::move(v));
}
// Runs all parts at once; done when the longest is.
ActionPtr spawn(std::vector<ActionPtr> parts);
ActionPtr repeat(ActionPtr inner, int times);
ActionPtr repeatForever(ActionPtr inner);
// Frame animation: shows each picture whole (size included) for
// delayPerFrame seconds; once ends on the last frame.
IntervalPtr animate(std::vector<std::string> pictures, double delayPerFrame);
ActionPtr animateForever(std::vector<std::string> pictures, double delayPerFrame);
// Eases of an interval action (the curves in Ease.h).
IntervalPtr easeIn(IntervalPtr inner, float rate);
IntervalPtr easeOut(IntervalPtr inner, float rate);
IntervalPtr easeInOut(IntervalPtr inner, float rate);
IntervalPtr easeBackOut(IntervalPtr inner);
IntervalPtr easeBackInOut(IntervalPtr inner);

} // namespace act
} // namespace eng
