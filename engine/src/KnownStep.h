// The step of an action by its kind: the engine's common actions (a bubble's
// rise, a move, its pulse) are stepped inline where the kind is known,
// without a virtual call; any other action through its virtual step.
#pragma once

#include "FlatRecord.h"
#include "Interval.h"
#include "engine/Action.h"

namespace eng::detail {

struct KnownStep {
    // Exactly what a.step(n, dt) does.
    [[gnu::always_inline]] static double step(Action& a, Node& n, double dt) {
        switch (a.knownKind_) {
        case kKnownMoveTo:
            return Action::stepAs(static_cast<Interval<effect::MoveTo>&>(a), n, dt);
        case kKnownMoveBy:
            return Action::stepAs(static_cast<Interval<effect::MoveBy>&>(a), n, dt);
        case kKnownPulse:
            return Action::stepAs(static_cast<Pulse&>(a), n, dt);
        default:
            return a.step(n, dt);
        }
    }
};

} // namespace eng::detail
