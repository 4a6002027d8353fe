#include "Repeat.h"

#include "FlatRecord.h"
#include "Sequence.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

namespace eng {
namespace {

using detail::Forever;
using detail::Rounds;
using detail::Sequence;
using detail::stepParts;
using detail::Times;

class Repeat final : public Rounds<Repeat, Times> {
  public:
    Repeat(ActionPtr inner, int times) : Rounds(Times{times}), inner_(std::move(inner)) {
        pure_ = allPure(&inner_, &inner_ + 1);
    }

  private:
    friend class Rounds<Repeat, Times>;
    double stepRound(Node& n, double dt) { return inner_->step(n, dt); }
    void restartRound() { inner_->restart(); }
    double roundDuration() const { return inner_->duration(); }

    ActionPtr inner_;
};

// Repeat forever of a short sequence of any parts (a cloud's loop of a move,
// a hide and a show), as one record: the parts inline and the index of the
// running part, instead of a repeat holding a sequence holding a list of
// parts. It does exactly what that repeat of that sequence does.
class RepeatSequence final : public Rounds<RepeatSequence, Forever> {
  public:
    static constexpr std::size_t kMaxParts = 4;

    explicit RepeatSequence(Sequence& sequence) : Rounds({}), count_(sequence.partCount()) {
        for (std::size_t i = 0; i < count_; ++i) {
            parts_[i] = sequence.takePart(i);
            roundDuration_ += parts_[i]->duration();
        }
        pure_ = allPure(parts_, parts_ + count_);
    }

  private:
    friend class Rounds<RepeatSequence, Forever>;
    double stepRound(Node& n, double dt) {
        return stepParts(index_, count_, dt,
                         [&](std::size_t i, double left) { return parts_[i]->step(n, left); });
    }
    void restartRound() {
        for (std::size_t i = 0; i < count_; ++i) {
            parts_[i]->restart();
        }
        index_ = 0;
    }
    double roundDuration() const { return roundDuration_; }

    ActionPtr parts_[kMaxParts];
    std::size_t count_;
    std::size_t index_ = 0;
    double roundDuration_ = 0.0;
};

} // namespace

namespace act {

ActionPtr repeat(ActionPtr inner, int times) {
    times = std::max(0, times);
    if (inner && times > 0) {
        if (auto flat = detail::flatRepeat(*inner, detail::Times{times})) {
            return flat;
        }
    }
    return std::make_unique<Repeat>(std::move(inner), times);
}
ActionPtr repeatForever(ActionPtr inner) {
    if (inner) {
        if (auto flat = detail::flatRepeat(*inner, detail::Forever{})) {
            return flat;
        }
    }
    if (auto* sequence = dynamic_cast<detail::Sequence*>(inner.get())) {
        if (sequence->untouched() && sequence->partCount() <= RepeatSequence::kMaxParts) {
            return std::make_unique<RepeatSequence>(*sequence);
        }
    }
    return std::make_unique<Repeat>(std::move(inner), -1);
}

} // namespace act
} // namespace eng
