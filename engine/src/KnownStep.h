// The step of an action by its kind: the engine's common actions (a bubble's
// rise, a move, its pulse) are stepped inline where the kind is known,
// without a virtual call; any other action through its virtual step.
#pragma once

#include "FlatRecord.h"
#include "Interval.h"
#include "engine/Action.h"

#include <cstdint>

namespace eng::detail {

struct KnownStep {
    // Exactly what a.step(n, dt) does.
    [[gnu::always_inline]] static double step(Action& a, Node& n, double dt) {
        // Tested in turn, the most common first: cheaper than a jump table.
        const std::uint8_t kind = a.knownKind_;
        if (kind == kKnownPulse) {
            return Action::stepAs(static_cast<Pulse&>(a), n, dt);
        }
        if (kind == kKnownMoveTo) {
            return Action::stepAs(static_cast<Interval<effect::MoveTo>&>(a), n, dt);
        }
        if (kind == kKnownMoveBy) {
            return Action::stepAs(static_cast<Interval<effect::MoveBy>&>(a), n, dt);
        }
        return a.step(n, dt);
    }
};

} // namespace eng::detail
