// glimmerfall-sim: plays the game without a window, from a script, and
// writes what the game does as a trace.
#include "sim/Monkey.h"
#include "sim/Options.h"
#include "sim/Script.h"
#include "sim/ScriptRunner.h"
#include "sim/TempDir.h"
#include "sim/TraceWriter.h"

#include <cerrno>
#include <core/Startup.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <engine/Application.h>
#include <engine/Director.h>
#include <engine/Host.h>
#include <engine/Random.h>
#include <engine/Settings.h>
#include <engine/Texture.h>
#include <filesystem>
#include <headless/InProcessHost.h>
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

// Ends the scene while everything its nodes may touch still exists, after
// the trace is closed (the teardown is not part of the run), also when the
// run fails half-way.
struct EngineTeardown {
    EngineTeardown() = default;
    EngineTeardown(const EngineTeardown&) = delete;
    EngineTeardown& operator=(const EngineTeardown&) = delete;
    ~EngineTeardown() {
        eng::director().reset();
        eng::host::setVM(nullptr);
    }
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The store file exists from the start of a run, also when the game never
// flushes; created before the trace is installed so it leaves no trace line.
void openStore(const fs::path& path) {
    std::error_code ec;
    const bool existed = fs::exists(path, ec);
    eng::settings().open(path);
    if (!existed && !eng::settings().flush()) {
        throw std::runtime_error("cannot create the store " + path.string());
    }
}

// Where the trace goes, checked before anything runs: a trace that cannot
// be written is found out before the store is made or a frame is played.
// A write of no bytes reaches the device, so one that is full (or a pipe
// without reader, ...) reports its error here.
std::FILE* openTrace(const std::optional<fs::path>& path, std::unique_ptr<std::FILE, FileCloser>& owned) {
    const std::string where =
        path ? "the trace " + path->string() : std::string("the trace (standard output)");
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
    std::string out = " --seed " + std::to_string(opts.seed);
    if (opts.lang != "en") {
        out += " --lang " + opts.lang;
    }
    if (opts.hostScale != 1.0f) {
        char scale[32];
        std::snprintf(scale, sizeof scale, "%.6g", static_cast<double>(opts.hostScale));
        out += std::string(" --host-scale ") + scale;
    }
    for (const std::string& name : opts.hostMissing) {
        out += " --host-missing " + name;
    }
    if (opts.assets) {
        out += " --assets " + opts.assets->string();
    }
    return out;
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
    return 0;
}

int play(const sim::Options& opts, const sim::Script& script) {
    int status = 0;
    std::unique_ptr<std::FILE, FileCloser> traceFile;
    std::FILE* traceOut = openTrace(opts.trace, traceFile);
    sim::TraceWriter trace(traceOut);

    std::optional<sim::TempDir> tempStore;
    fs::path storePath;
    if (opts.store) {
        storePath = *opts.store;
    } else {
        tempStore.emplace();
        storePath = tempStore->path() / "settings.store";
    }
    openStore(storePath);

    eng::headless::InProcessHost host;
    host.setAnswer("getScaleLevel", "()F", opts.hostScale);
    for (const std::string& name : opts.hostMissing) {
        host.setMissing(name);
    }

    {
        EngineTeardown teardown;
        sim::TraceInstallation installed(trace);
        eng::seedRandom(opts.seed);
        eng::Application::setLanguageCode(opts.lang);
        std::vector<fs::path> searchPaths;
        if (opts.assets) {
            searchPaths.push_back(*opts.assets);
        }
        searchPaths.push_back(eng::assets::projectAssetsDir());
        eng::assets::setSearchPaths(std::move(searchPaths));
        eng::host::setVM(&host);

        sim::RunnerHooks hooks;
        hooks.reward = [&host] {
            if (!host.deliverNativeOnThread("callCppMethod")) {
                throw sim::RunError("reward: the game registered no callCppMethod");
            }
        };
        // The monkey watches from the launch on (a warning at launch is a
        // fault too).
        std::optional<sim::Monkey> monkey;
        if (opts.monkey) {
            monkey.emplace(monkeyOptions(opts), hooks, trace);
        }

        game::start_up();
        eng::Application* app = eng::Application::instance();
        if (!app) {
            throw std::runtime_error("the game created no application object");
        }
        app->initContextAttributes();
        // Script time 0 is the moment the launch hook has run: its events
        // carry 0.000.
        trace.setFrame(0);
        app->onLaunch();

        if (monkey) {
            status = reportMonkey(opts, monkey->run(), trace);
        } else {
            sim::ScriptRunner runner(std::move(hooks), &trace);
            runner.run(script);
        }
    }
    if (!trace.flush()) {
        throw std::runtime_error("cannot write the trace" +
                                 (opts.trace ? " " + opts.trace->string() : std::string()) + ": " +
                                 trace.errorText());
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
            script = sim::ScriptParser().parseFile(opts.script);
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
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "glimmerfall-sim: %s\n", e.what());
        return kExitFailure;
    }
}
