// glimmerfall-sim: plays the game without a window, from a script, and
// writes what the game does as a trace.
#include "sim/Monkey.h"
#include "sim/Options.h"
#include "sim/Script.h"
#include "sim/ScriptRunner.h"
#include "sim/Session.h"
#include "sim/StateDump.h"
#include "sim/StopSignals.h"
#include "sim/TempDir.h"
#include "sim/TraceWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitMonkeyFault = 3;

// Sums up the warnings that repeated once the run is over, also when it
// failed half-way.
class WarningSummary {
  public:
    explicit WarningSummary(sim::TraceLogSink& log) : log_(log) {}
    ~WarningSummary() { log_.summary(); }
    WarningSummary(const WarningSummary&) = delete;
    WarningSummary& operator=(const WarningSummary&) = delete;

  private:
    sim::TraceLogSink& log_;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// "the trace PATH", or "the trace (standard output)".
std::string traceName(const std::optional<fs::path>& path) {
    return path ? "the trace " + path->string() : std::string("the trace (standard output)");
}

// Where the trace goes, checked before anything runs: a trace that cannot
// be written is found out before the store is made or a frame is played.
// A write of no bytes still reaches a device's driver, so a full device
// (/dev/full) reports its error here; a pipe or a regular file takes it
// without a word, and a later failure stops the run at the end of the frame
// in which it happened.
std::FILE* openTrace(const std::optional<fs::path>& path, std::unique_ptr<std::FILE, FileCloser>& owned) {
    const std::string where = traceName(path);
    std::FILE* out = stdout;
    if (path) {
        owned.reset(std::fopen(path->c_str(), "w"));
        if (!owned) {
            throw std::runtime_error("cannot write " + where + ": " + std::strerror(errno));
        }
        out = owned.get();
    }
    if (::write(::fileno(out), "", 0) < 0) {
        throw std::runtime_error("cannot write " + where + ": " + std::strerror(errno));
    }
    return out;
}

// The runner's options a replay of a monkey session needs.
std::string replayOptions(const sim::Options& opts) {
    std::string out = sim::replayOptions(opts.seed, opts.lang, opts.hostScale, opts.assets);
    for (const std::string& name : opts.hostMissing) {
        out += " --host-missing " + name;
    }
    return out;
}

// A dump to standard output would be mixed into a trace that goes there too.
std::function<void(const sim::Command&)> checkStandardOutput(const sim::Options& opts) {
    if (opts.trace) {
        return {};
    }
    return [](const sim::Command& cmd) {
        if (cmd.op == sim::Op::Dump && cmd.path == sim::kDumpToStandardOutput) {
            throw sim::ScriptError(cmd.file, cmd.line,
                                   "'dump -' writes to standard output, where the trace goes too; give the "
                                   "trace a file of its own (--trace PATH)");
        }
    };
}

fs::path reproPath(const sim::Options& opts) {
    return opts.repro.value_or(fs::path("monkey-" + std::to_string(*opts.monkey) + ".txt"));
}

sim::MonkeyOptions monkeyOptions(const sim::Options& opts) {
    sim::MonkeyOptions m;
    m.seed = *opts.monkey;
    m.minutes = opts.minutes;
    if (!opts.mix.empty()) {
        m.mix = sim::MonkeyMix::parse(opts.mix);
    }
    if (opts.maxNodes) {
        m.maxNodes = *opts.maxNodes;
    }
    m.maxMemoryMb = opts.maxMemoryMb.value_or(0);
    m.missingHostMethods = opts.hostMissing;
    m.repro = reproPath(opts);
    m.replayOptions = replayOptions(opts);
    return m;
}

// The session's summary line, and what was broken; the exit status.
int reportMonkey(const sim::Options& opts, const sim::MonkeyResult& result, sim::TraceWriter& trace) {
    trace.flush();
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", result.summaryLine(*opts.monkey).c_str());
    if (result.violated) {
        std::fprintf(stderr, "glimmerfall-sim: monkey: %s; the session so far is in %s\n",
                     result.violation.c_str(), reproPath(opts).c_str());
        return kExitMonkeyFault;
    }
    if (!result.storeNotKept.empty()) {
        std::fprintf(stderr, "glimmerfall-sim: %s\n", result.storeNotKept.c_str());
        return kExitFailure;
    }
    return 0;
}

int play(const sim::Options& opts, const sim::Script& script) {
    // Before anything is made that a stop must remove.
    const sim::StopSignals stopSignals;
    int status = 0;
    std::unique_ptr<std::FILE, FileCloser> traceFile;
    std::FILE* traceOut = openTrace(opts.trace, traceFile);
    sim::TraceWriter trace(traceOut, traceName(opts.trace));

    std::optional<sim::TempDir> tempStore;
    fs::path storePath;
    if (opts.store) {
        storePath = *opts.store;
    } else {
        tempStore.emplace();
        storePath = tempStore->path() / "settings.store";
    }

    sim::TraceLogSink log(trace);
    {
        WarningSummary summary(log);
        try {
            const auto monkey =
                sim::playSession(opts, script, storePath, trace, log,
                                 opts.monkey ? std::optional(monkeyOptions(opts)) : std::nullopt);
            if (monkey) {
                status = reportMonkey(opts, *monkey, trace);
            }
        } catch (const sim::StoreNotKept& e) {
            // The script ran to its end: its trace is whole.
            trace.flush();
            std::fflush(stdout);
            std::fprintf(stderr, "glimmerfall-sim: %s\n", e.what());
            status = kExitFailure;
        }
    }
    if (!trace.flush()) {
        throw std::runtime_error(trace.failureMessage());
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    sim::Options opts;
    sim::Script script;
    try {
        opts = sim::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (opts.help) {
            std::fputs(sim::usageText().c_str(), stdout);
            return 0;
        }
        if (!opts.monkey) {
            script = sim::ScriptParser().parseFile(opts.script, checkStandardOutput(opts));
        }
    } catch (const sim::UsageError& e) {
        std::fprintf(stderr, "glimmerfall-sim: %s\n(glimmerfall-sim --help shows the usage)\n", e.what());
        return kExitUsage;
    } catch (const sim::ScriptError& e) {
        std::fprintf(stderr, "glimmerfall-sim: %s\n", e.what());
        return kExitUsage;
    }

    try {
        return play(opts, script);
    } catch (const sim::Stopped& e) {
        // Everything the run made is gone by now; the process ends as the
        // signal asked.
        std::fflush(stdout);
        std::fprintf(stderr, "glimmerfall-sim: %s; the run's temporary files are removed\n", e.what());
        sim::StopSignals::endBy(e.signal());
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "glimmerfall-sim: %s\n", e.what());
        return kExitFailure;
    }
}
