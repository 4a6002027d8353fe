/*
 * Combines actions to run one after another or all at once, dropping null parts first. A sequence
 * becomes a flat record when detail::flatSequence yields one, else a general detail::Sequence; a
 * spawn gives every unfinished part the same frame time.
 */
#include "Sequence.h"

#include "FlatRecord.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace eng {
namespace {

// Runs all parts at once; done when the longest is.
class Spawn final : public Action {
  public:
    explicit Spawn(std::vector<ActionPtr> parts) : parts_(std::move(parts)) {
        std::erase(parts_, nullptr);
        pure_ = allPure(parts_.data(), parts_.data() + parts_.size());
    }
    double duration() const override {
        double d = 0;
        for (const auto& p : parts_) {
            d = std::max(d, p->duration());
        }
        return d;
    }
    void begin(Node&) override {}
    void restart() override {
        Action::restart();
        for (auto& p : parts_) {
            p->restart();
        }
    }

  protected:
    double advance(Node& n, double dt) override {
        double left = std::numeric_limits<double>::infinity();
        bool running = false;
        for (auto& p : parts_) {
            // A part that ended in an earlier frame is not stepped again, and its leftover no
            // longer counts.
            if (p->isDone()) {
                continue;
            }
            const double l = p->step(n, dt);
            if (l < 0.0) {
                running = true;
            } else {
                // The part that ends last leaves the least: parts leaving 0.3 and 0.1 give 0.1.
                left = std::min(left, l);
            }
        }
        if (running) {
            return -1.0;
        }
        // Still infinite when no part was stepped, as in an empty spawn: the whole dt is left
        // over.
        return std::isinf(left) ? dt : left;
    }

  private:
    std::vector<ActionPtr> parts_;
};

} // namespace

namespace act {

ActionPtr sequence(std::vector<ActionPtr> parts) {
    std::erase(parts, nullptr);
    std::vector<const Action*> actions;
    for (const auto& p : parts) {
        // Borrowed pointers: parts keeps owning the actions, so the general sequence can still
        // take them.
        actions.push_back(p.get());
    }
    if (auto flat = detail::flatSequence(actions)) {
        return flat;
    }
    return std::make_unique<detail::Sequence>(std::move(parts));
}
ActionPtr spawn(std::vector<ActionPtr> parts) {
    return std::make_unique<Spawn>(std::move(parts));
}

} // namespace act
} // namespace eng
