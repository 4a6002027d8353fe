#include "engine/Scheduler.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Node.h"

#include <algorithm>

namespace eng {

void Scheduler::schedule(Node* target, std::string name, Fn fn, double interval, bool once) {
    if (isScheduled(target, name)) {
        // A pending one-shot keeps its first delay; a repeating one is not doubled.
        return;
    }
    entries_.push_back(Entry{target, std::move(name), std::move(fn), std::max(0.0, interval), 0.0, once,
                             false, director().frameCount()});
}

void Scheduler::unschedule(const Node* target, std::string_view name) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.dead && e.target == target && e.name == name) {
            e.dead = true;
            if (!ticking_) {
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return;
        }
    }
}

void Scheduler::unscheduleAll(const Node* target) {
    for (Entry& e : entries_) {
        if (e.target == target) {
            e.dead = true;
        }
    }
    if (!ticking_) {
        std::erase_if(entries_, [](const Entry& e) { return e.dead; });
    }
}

bool Scheduler::isScheduled(const Node* target, std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.dead && e.target == target && e.name == name; });
}

std::vector<std::string> Scheduler::names(const Node* target) const {
    std::vector<std::string> out;
    for (const Entry& e : entries_) {
        if (!e.dead && e.target == target) {
            out.push_back(e.name);
        }
    }
    return out;
}

void Scheduler::tick(double dt, std::uint64_t frame) {
    ticking_ = true;
    // Entries added by callbacks land past `count`; all entries added in this
    // frame wait for the next one.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].dead || entries_[i].addedFrame >= frame || !entries_[i].target->isRunning()) {
            continue;
        }
        Entry& e = entries_[i];
        e.elapsed += dt;
        if (e.interval > 0.0 && e.elapsed < e.interval - kTimeTolerance) {
            continue;
        }
        if (e.once) {
            // Dead before the call, so the callback may schedule the name anew.
            e.dead = true;
        } else if (e.interval > 0.0) {
            e.elapsed -= e.interval;
        } else {
            e.elapsed = 0.0;
        }
        // Copy: the callback may unschedule itself or grow the vector.
        Fn fn = e.fn;
        fn(static_cast<float>(dt));
    }
    ticking_ = false;
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

void Scheduler::clear() {
    entries_.clear();
}

std::size_t Scheduler::size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

} // namespace eng
