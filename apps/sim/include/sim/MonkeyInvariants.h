// What a monkey session checks after every frame: input is never off longer
// than the game's longest lock-out, the scene is one of the game's screens
// (the list the game exports), the node count and the resident memory stay
// under their bounds, the store file reads back whole after every flush,
// and no engine warning appears but those of host methods marked missing.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sim::monkey {

struct Bounds {
    std::size_t maxNodes = 20000;
    std::size_t maxMemoryMb = 1024;
    // Input may stay off this long, and two frames more.
    double longestLockout = 1.0;
    // Host methods whose lookup warnings are expected.
    std::vector<std::string> missingHostMethods;
};

class Invariants {
  public:
    explicit Invariants(Bounds bounds);

    // What the game does, as the run's trace and log see them (any thread).
    void observe(std::string_view kind, std::string_view detail);
    void warned(std::string_view line);

    // After a frame the game ran: the first invariant the frame broke, or
    // empty. Every check runs, so the figures below count this frame.
    std::string afterFrame();

    // The screens reached, in the order first reached.
    const std::vector<std::string>& screens() const { return screens_; }
    std::size_t largestNodeCount() const { return largestNodes_; }
    std::size_t peakMemoryKb() const { return peakMemoryKb_; }

  private:
    // The file the last flush wrote reads back whole, and holds what the
    // store held then (when nothing was written since); or why not.
    std::string checkStore() const;

    const Bounds bounds_;
    const std::uint64_t offBound_;
    std::uint64_t offFrames_ = 0;
    std::vector<std::string> screens_;
    std::size_t largestNodes_ = 0;
    std::size_t peakMemoryKb_ = 0;
    std::uint64_t checkedFlushes_ = 0;

    std::atomic<bool> inputOnSeen_{false};
    std::atomic<std::uint64_t> flushes_{0};
    std::atomic<bool> writesSinceFlush_{false};
    std::mutex warnMutex_;
    std::string faultWarning_;
};

} // namespace sim::monkey
