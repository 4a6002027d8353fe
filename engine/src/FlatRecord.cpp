/*
 * Turns actions that have not run into one flat record, or returns null when they do not fit. Each
 * action is first copied into a PartPlan; the plans then choose between the compact two-scale
 * record and the general one of up to four parts. A repeat first tries to reuse the parts of an
 * existing flat sequence, and otherwise treats the inner action as a single part.
 */
#include "FlatRecord.h"

#include "Interval.h"
#include "Sequence.h"
#include "engine/Node.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace eng::detail {
namespace {

// The part an action stands for: an interval action of a part's kind that
// has not run (its whole state is then its duration, ease and effect).
bool planOf(const Action& a, PartPlan& out) {
    constexpr Kind kinds[] = {Kind::ScaleTo, Kind::RotateTo, Kind::RotateBy, Kind::MoveTo,
                              Kind::MoveBy,  Kind::JumpBy,   Kind::Wait};
    AnyKind::State unused;
    for (Kind k : kinds) {
        const bool taken = AnyKind::visit(k, out.def, unused, [&](auto& def, auto&) {
            using E = std::remove_cvref_t<decltype(def)>;
            // The effect's type is tried kind by kind; a started action is refused because a plan
            // has no place for its progress.
            const auto* i = dynamic_cast<const Interval<E>*>(&a);
            if (!i || !i->untouched()) {
                return false;
            }
            def = i->effect();
            return true;
        });
        if (taken) {
            out.duration = a.duration();
            out.kind = k;
            out.ease = static_cast<const IntervalAction&>(a).ease();
            return true;
        }
    }
    return false;
}

// A flat record of these parts repeated as count says, or null when they do
// not all fit one.
template <class Count> ActionPtr flatFrom(const std::vector<const Action*>& actions, Count count) {
    constexpr std::size_t kMost = Flat<AnyKind, 4, Count>::kMaxParts;
    if (actions.empty() || actions.size() > kMost) {
        return nullptr;
    }
    PartPlan plans[kMost];
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (!planOf(*actions[i], plans[i])) {
            return nullptr;
        }
    }
    // Two scales eased In at rate 2 and Out at rate 3 need the general record, since Scales keeps
    // one rate for both.
    if (actions.size() <= Flat<Scales, 2, Count>::kMaxParts && Scales::fit(plans, actions.size())) {
        return std::make_unique<Flat<Scales, 2, Count>>(plans, actions.size(), count);
    }
    return std::make_unique<Flat<AnyKind, 4, Count>>(plans, actions.size(), count);
}

template <class Kinds, std::size_t N, class Count>
ActionPtr again(const Flat<Kinds, N, Times>* once, Count count) {
    // A record already set to 3 rounds is refused: copying its parts under the new count would
    // lose those 3.
    if (!once || !once->untouched() || once->rounds().times != 1) {
        return nullptr;
    }
    return std::make_unique<Flat<Kinds, N, Count>>(*once, count);
}

// See flatRepeat.
template <class Count> ActionPtr repeatFlat(const Action& inner, Count count) {
    // A failed cast passes null, which again() answers with null, so the next form is tried.
    if (auto r = again(dynamic_cast<const Flat<Scales, 2, Times>*>(&inner), count)) {
        return r;
    }
    if (auto r = again(dynamic_cast<const Flat<AnyKind, 4, Times>*>(&inner), count)) {
        return r;
    }
    // Reached by a plain action too: a single move becomes a record of one part.
    return flatFrom({&inner}, count);
}

} // namespace

ActionPtr flatSequence(const std::vector<const Action*>& parts) {
    return flatFrom(parts, Times{1});
}
ActionPtr flatRepeat(const Action& inner, Times count) {
    return repeatFlat(inner, count);
}
ActionPtr flatRepeat(const Action& inner, Forever count) {
    return repeatFlat(inner, count);
}

} // namespace eng::detail
