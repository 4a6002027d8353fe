// Flat records: sequences and repeats of up to four moves, scales,
// rotations, jumps and waits kept as one record, each part's duration, ease
// and effect inline, stepped by kind without a call per part.
#pragma once

#include "Repeat.h"
#include "engine/Action.h"

#include <vector>

namespace eng::detail {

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
