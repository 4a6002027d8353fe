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
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class Node;
class Action;
using ActionPtr = std::unique_ptr<Action>;

inline constexpr double kTimeTolerance = 1e-6;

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
    // Inline: it runs for every action and every part in every frame.
    double step(Node& target, double dt) {
        return stepWith(target, dt, [this, &target](double d) { return advance(target, d); });
    }
    bool isDone() const { return done_; }
    // Makes the action start afresh on its next step (repeats use it).
    virtual void restart();
    // Total duration; infinite for repeat forever.
    virtual double duration() const = 0;
    // Takes the start values from target (called by the first step).
    virtual void begin(Node& target) = 0;

  protected:
    virtual double advance(Node& target, double dt) = 0;

    // The step around an advance: begin on the first step, done once the
    // advance leaves time over.
    template <class Advance> double stepWith(Node& target, double dt, Advance advanceBy) {
        if (done_) {
            return dt;
        }
        if (!started_) {
            started_ = true;
            begin(target);
        }
        const double left = advanceBy(dt);
        if (left >= 0.0) {
            done_ = true;
        }
        return left;
    }

    bool started_ = false;
    bool done_ = false;
    // Set by actions whose step calls nothing back and changes nothing but
    // their own node's properties: the action phase steps a node whose only
    // action is pure without guarding against callbacks.
    bool pure_ = false;

  private:
    friend class Node;
};

// An action with a fixed duration that maps its progress t in [0, 1].
class IntervalAction : public Action {
  public:
    explicit IntervalAction(double d) : duration_(d) {}
    double duration() const override { return duration_; }
    void restart() override;
    // Sets the node for progress t. t is exactly 1.0 at the end; eases may
    // pass values outside [0, 1] on the way.
    virtual void update(Node& target, double t) = 0;

    // What step does, without the virtual call to advance: loops that know
    // their parts are interval actions (a repeated sequence) use it.
    double stepInterval(Node& target, double dt) {
        return stepWith(target, dt, [this, &target](double d) { return IntervalAction::advance(target, d); });
    }

  protected:
    double advance(Node& target, double dt) final {
        elapsed_ += dt;
        if (elapsed_ >= duration_ - kTimeTolerance) {
            update(target, 1.0);
            return std::max(0.0, elapsed_ - duration_);
        }
        update(target, elapsed_ / duration_);
        return -1.0;
    }

  private:
    double duration_;
    double elapsed_ = 0.0;
};

namespace act {

// Moves.
ActionPtr moveTo(double d, Vec2 goal);
ActionPtr moveBy(double d, Vec2 delta);
ActionPtr jumpBy(double d, Vec2 delta, float height, int jumps);
// Scales, absolute.
ActionPtr scaleTo(double d, float s);
ActionPtr scaleTo(double d, float sx, float sy);
// Rotations, degrees clockwise.
ActionPtr rotateTo(double d, float deg);
ActionPtr rotateBy(double d, float deg);
// Time and visibility.
ActionPtr wait(double d);
ActionPtr show();
ActionPtr hide();
ActionPtr call(std::function<void()> fn);
// Composition.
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
ActionPtr animate(std::vector<std::string> pictures, double delayPerFrame);
ActionPtr animateForever(std::vector<std::string> pictures, double delayPerFrame);
// Eases (inner must be an interval action: move, scale, rotate, jump, wait).
ActionPtr easeIn(ActionPtr inner, float rate);
ActionPtr easeOut(ActionPtr inner, float rate);
ActionPtr easeInOut(ActionPtr inner, float rate);
ActionPtr easeBackOut(ActionPtr inner);
ActionPtr easeBackInOut(ActionPtr inner);

} // namespace act
} // namespace eng
