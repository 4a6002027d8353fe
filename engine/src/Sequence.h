// Sequences of any actions, and the loop every sequence steps its
// parts with (the general one, a repeat's and a flat record's).
#pragma once

#include "ActionPool.h"
#include "engine/Action.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace eng::detail {

// Steps the parts of a sequence from the running one, index, on: step(i, dt)
// steps part i and returns what Action::step does, and next() runs after a
// part is done, before the next one's turn. The time a part leaves over goes
// straight into the next one, so no frame is lost or doubled between parts.
// Returns the time left over once the last part is done, else -1. Always
// inlined: it is the loop of a flat record's whole step, which the compiler
// would otherwise call out of line.
template <class Index, class Step, class Next>
[[gnu::always_inline]] inline double stepParts(Index& index, std::size_t count, double dt, Step&& step,
                                               Next&& next) {
    while (index < count) {
        const double left = step(static_cast<std::size_t>(index), dt);
        if (left < 0.0) {
            return -1.0;
        }
        ++index;
        next();
        dt = left;
    }
    return dt;
}
template <class Index, class Step> double stepParts(Index& index, std::size_t count, double dt, Step&& step) {
    return stepParts(index, count, dt, std::forward<Step>(step), [] {});
}

class Sequence final : public Action {
  public:
    explicit Sequence(std::vector<ActionPtr> parts) {
        parts_.reserve(parts.size());
        for (auto& p : parts) {
            if (p) {
                parts_.push_back(std::move(p));
            }
        }
        pure_ = allPure(parts_.data(), parts_.data() + parts_.size());
    }
    double duration() const override {
        double d = 0;
        for (const auto& p : parts_) {
            d += p->duration();
        }
        return d;
    }
    void begin(Node&) override { index_ = 0; }
    void restart() override {
        Action::restart();
        for (auto& p : parts_) {
            p->restart();
        }
        index_ = 0;
    }
    // A sequence that has not run yet can hand its parts to a repeat.
    bool untouched() const { return !started_; }
    std::size_t partCount() const { return parts_.size(); }
    ActionPtr takePart(std::size_t i) { return std::move(parts_[i]); }

  protected:
    double advance(Node& n, double dt) override {
        return stepParts(index_, parts_.size(), dt,
                         [&](std::size_t i, double left) { return parts_[i]->step(n, left); });
    }

  private:
    // In the action pool, beside the parts themselves.
    std::vector<ActionPtr, detail::PoolAllocator<ActionPtr>> parts_;
    std::size_t index_ = 0;
};

} // namespace eng::detail
