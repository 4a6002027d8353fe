// The runner's trace: "TIME KIND DETAIL" lines, TIME being the simulated
// time of the frame in which the event happened, three decimals.
//
// Events come from the main loop and from the host's thread (the rewarded
// video callback writes store lines), so writing is serialised here.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <engine/Log.h>
#include <mutex>
#include <string>
#include <string_view>

namespace sim {

inline constexpr double kFrameSeconds = 1.0 / 60.0;

// "12.350" for frame 741.
std::string formatTime(std::uint64_t frame);
// One trace line without its newline; an empty detail adds nothing.
std::string formatLine(std::uint64_t frame, std::string_view kind, std::string_view detail);

class TraceWriter {
  public:
    // Does not own out; out must outlive the writer.
    explicit TraceWriter(std::FILE* out) : out_(out) {}
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // The frame whose time the next events carry.
    void setFrame(std::uint64_t frame) { frame_.store(frame, std::memory_order_relaxed); }
    std::uint64_t frame() const { return frame_.load(std::memory_order_relaxed); }

    void write(std::string_view kind, std::string_view detail);
    // Returns false when the output reported an error.
    bool flush();
    bool failed() const;

  private:
    std::FILE* out_;
    std::atomic<std::uint64_t> frame_{0};
    mutable std::mutex mutex_;
    bool error_ = false;
};

// Routes the engine's log channels: the game's debug lines become "log"
// trace lines (the line alone, whatever the tag); the engine's own
// warnings go to standard error, never into the trace.
class TraceLogSink : public eng::log::Sink {
  public:
    explicit TraceLogSink(TraceWriter& trace) : trace_(trace) {}
    void debug(std::string_view tag, std::string_view line) override;
    void warn(std::string_view line) override;

  private:
    TraceWriter& trace_;
    std::mutex warnMutex_;
};

// Installs trace and log sinks for its lifetime, and takes them away again
// before the writer can go.
class TraceInstallation {
  public:
    explicit TraceInstallation(TraceWriter& trace);
    ~TraceInstallation();
    TraceInstallation(const TraceInstallation&) = delete;
    TraceInstallation& operator=(const TraceInstallation&) = delete;

  private:
    TraceLogSink logSink_;
};

} // namespace sim
