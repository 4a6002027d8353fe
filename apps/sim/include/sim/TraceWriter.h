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
#include <engine/Trace.h>
#include <map>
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
    // Does not own out; out must outlive the writer. name says where the
    // trace goes in messages ("the trace t.txt").
    explicit TraceWriter(std::FILE* out, std::string name = "the trace")
        : out_(out), name_(std::move(name)) {}
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // The frame whose time the next events carry.
    void setFrame(std::uint64_t frame) { frame_.store(frame, std::memory_order_relaxed); }
    std::uint64_t frame() const { return frame_.load(std::memory_order_relaxed); }

    void write(std::string_view kind, std::string_view detail);
    // Returns false when the output reported an error.
    bool flush();
    bool failed() const;
    // Why the first failed write failed ("No space left on device").
    std::string errorText() const;
    // "cannot write NAME: REASON", for a writer that failed.
    std::string failureMessage() const;
    // The engine's trace sink writing here (eng::RuntimeDef::trace): the
    // writer outlives the runtime.
    eng::trace::Sink sink();

  private:
    void fail(); // under mutex_
    std::FILE* out_;
    std::string name_;
    std::atomic<std::uint64_t> frame_{0};
    mutable std::mutex mutex_;
    bool error_ = false;
    int errno_ = 0;
};

// Keeps a line that repeats (a warning, a debug line written every frame)
// from flooding its output: the first time a line is printed whole, then
// only at the 10th, 100th, 1000th, ... time with the count so far, and
// summary() gives the total of every line that repeated. Every line printed
// starts with prefix ("warning: "). The trace, not this, is the record of
// every event.
class RepeatThrottle {
  public:
    RepeatThrottle(std::FILE* out, std::string prefix) : out_(out), prefix_(std::move(prefix)) {}
    void line(std::string_view text);
    // One "repeated N times in all" line for each line seen more than once.
    void summary();

  private:
    // Lines beyond this many distinct ones are printed every time rather
    // than counted, so the counts stay small whatever comes.
    static constexpr std::size_t kMaxCounted = 256;
    void print(std::string_view note, std::string_view text);
    std::FILE* out_;
    std::string prefix_;
    std::mutex mutex_;
    std::map<std::string, std::uint64_t, std::less<>> counts_;
};

// Routes the engine's log channels: the game's debug lines become "log"
// trace lines (the line alone, whatever the tag); the engine's own
// warnings go to standard error, never into the trace, through a
// RepeatThrottle.
class TraceLogSink : public eng::log::Sink {
  public:
    explicit TraceLogSink(TraceWriter& trace) : trace_(trace) {}
    void debug(std::string_view tag, std::string_view line) override;
    void warn(std::string_view line) override;
    void summary() { warnings_.summary(); }

  private:
    TraceWriter& trace_;
    RepeatThrottle warnings_{stderr, "warning: "};
};

} // namespace sim
