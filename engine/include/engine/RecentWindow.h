// The last N entries of an unbounded stream, for records that a long run
// would otherwise grow without end (a host's call log read by tests).
// Not thread-safe: its owner locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace eng {

template <class T> class RecentWindow {
  public:
    explicit RecentWindow(std::size_t capacity) : capacity_(capacity) {}

    void push(T entry) {
        ++total_;
        if (capacity_ == 0) {
            return;
        }
        if (entries_.size() == capacity_) {
            entries_.pop_front();
        }
        entries_.push_back(std::move(entry));
    }

    // Oldest first; at most capacity() entries.
    const std::deque<T>& entries() const { return entries_; }
    std::size_t capacity() const { return capacity_; }
    // Everything pushed since the start, also what fell out of the window.
    std::uint64_t total() const { return total_; }

  private:
    std::size_t capacity_;
    std::deque<T> entries_;
    std::uint64_t total_ = 0;
};

} // namespace eng
