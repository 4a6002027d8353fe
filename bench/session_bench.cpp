// Whole sessions as the runner plays them (the runner's own session on the
// in-process host, the trace written to a file, the dumps to a scratch
// folder), each frame timed on its own:
//
//   Session/hub_90min       bench/hub-90min.txt: ninety minutes on the hub
//                           while the bubble field grows to its 9,999
//                           bubbles; frame_us_1min, frame_us_10min and
//                           frame_us_90min are the median frame over the ten
//                           seconds before that much time on the hub
//   Session/spa_playthrough tests/scenarios/spa-playthrough.txt; frame_us is
//                           its median frame
//
// The time reported is the whole session's, start-up included; x_real_time
// is the script's time over it.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <core/HostMethods.h>
#include <cstdio>
#include <engine/Director.h>
#include <filesystem>
#include <headless/InProcessHost.h>
#include <memory>
#include <sim/Options.h>
#include <sim/Script.h>
#include <sim/ScriptRunner.h>
#include <sim/Session.h>
#include <sim/TempDir.h>
#include <sim/TraceWriter.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The scripts' dumps land in the folder the session runs in.
class InFolder {
  public:
    explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(previous_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

  private:
    fs::path previous_;
};

struct Played {
    // Each frame's time in seconds, in the order they ran.
    std::vector<float> frames;
    double seconds = 0.0;
};

Played play(const fs::path& scriptPath) {
    const sim::Script script = sim::ScriptParser().parseFile(scriptPath.string());
    sim::TempDir scratch;
    InFolder inScratch(scratch.path());
    std::unique_ptr<std::FILE, FileCloser> traceFile(std::fopen("trace.txt", "w"));
    sim::TraceWriter trace(traceFile.get());
    sim::TraceLogSink log(trace);
    eng::headless::InProcessHost host(game::kHostClass);
    host.setAnswer("getScaleLevel", "()F", 1.0f);

    Played played;
    played.frames.reserve(400000);
    sim::RunnerHooks hooks;
    hooks.stepFrame = [&played] {
        const auto t0 = Clock::now();
        const bool ran = eng::director().stepFrame(sim::kFrameSeconds);
        played.frames.push_back(std::chrono::duration<float>(Clock::now() - t0).count());
        return ran;
    };
    const auto start = Clock::now();
    sim::playScriptOnHost(host, std::move(hooks), sim::Options{}, script, scratch.path() / "settings.store",
                          trace, log);
    trace.flush();
    played.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return played;
}

// The median of frames [from, to), in microseconds.
double medianUs(const std::vector<float>& frames, std::size_t from, std::size_t to) {
    to = std::min(to, frames.size());
    if (from >= to) {
        return 0.0;
    }
    std::vector<float> window(frames.begin() + static_cast<std::ptrdiff_t>(from),
                              frames.begin() + static_cast<std::ptrdiff_t>(to));
    std::nth_element(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(window.size() / 2),
                     window.end());
    return window[window.size() / 2] * 1e6;
}

void report(benchmark::State& state, const Played& played) {
    state.SetIterationTime(played.seconds);
    state.counters["x_real_time"] =
        static_cast<double>(played.frames.size()) * sim::kFrameSeconds / played.seconds;
}

void BM_HubSession(benchmark::State& state) {
    // The script taps "play" after 10.7 s; the hub is open from then on.
    constexpr std::size_t kHubOpens = 642;
    constexpr std::size_t kMinute = 3600;
    constexpr std::size_t kWindow = 600;
    for (auto _ : state) {
        const Played played = play(fs::path(GF_SOURCE_DIR) / "bench/hub-90min.txt");
        report(state, played);
        for (std::size_t minutes : {1, 10, 90}) {
            const std::size_t end = kHubOpens + minutes * kMinute;
            state.counters["frame_us_" + std::to_string(minutes) + "min"] =
                medianUs(played.frames, end - kWindow, end);
        }
    }
}
BENCHMARK(BM_HubSession)->Name("Session/hub_90min")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_SpaPlaythrough(benchmark::State& state) {
    for (auto _ : state) {
        const Played played = play(fs::path(GF_SOURCE_DIR) / "tests/scenarios/spa-playthrough.txt");
        report(state, played);
        state.counters["frame_us"] = medianUs(played.frames, 0, played.frames.size());
    }
}
BENCHMARK(BM_SpaPlaythrough)
    ->Name("Session/spa_playthrough")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
