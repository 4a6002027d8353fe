#include "sim/Session.h"

#include "sim/GameAssets.h"
#include "sim/ScriptRunner.h"

#include <core/Game_app.h>
#include <core/HostMethods.h>
#include <navigation/Startup.h>
#include <engine/Application.h>
#include <engine/Runtime.h>
#include <engine/Settings.h>
#include <headless/InProcessHost.h>
#include <string>
#include <utility>

namespace sim {

namespace {

// The run itself, on the caller's host; a monkey session, when given, plays
// instead of the script and supplies its own sinks.
std::optional<MonkeyResult> run(eng::host::HostVM& host, RunnerHooks hooks, const Options& opts,
                                const Script& script, const std::filesystem::path& storePath,
                                TraceWriter& trace, eng::log::Sink& log, Monkey* monkeySession) {
    // The runtime ends the scene after the trace is closed (the teardown is
    // not part of the run), also when the run fails half-way.
    eng::RuntimeDef def;
    def.host = &host;
    def.log = monkeySession ? monkeySession->logSink() : &log;
    def.trace = monkeySession ? monkeySession->traceSink() : trace.sink();
    def.settingsPath = storePath;
    def.settingsPathGiven = opts.store.has_value();
    def.createSettingsFile = true;
    def.randomSeed = opts.seed;
    def.assetSearchPaths = sim::assetSearchPaths(opts.assets);
    def.languageCode = opts.lang;
    def.application = game::start_up;
    eng::Runtime runtime(std::move(def));

    eng::Application* app = runtime.application();
    app->initContextAttributes();
    // Script time 0 is the moment the launch hook has run: its events carry
    // 0.000.
    trace.setFrame(0);
    app->onLaunch();

    std::optional<MonkeyResult> result;
    if (monkeySession) {
        result = monkeySession->run();
    } else {
        ScriptRunner(std::move(hooks), &trace).run(script);
    }
    std::string lost;
    if (!eng::settings().keep(lost)) {
        const std::string message =
            lost + "; the game played on from memory, and what it saved since is lost";
        if (!result) {
            throw StoreNotKept(message);
        }
        result->storeNotKept = message;
    }
    return result;
}

} // namespace

std::optional<MonkeyResult> playSession(const Options& opts, const Script& script,
                                        const std::filesystem::path& storePath, TraceWriter& trace,
                                        eng::log::Sink& log, std::optional<MonkeyOptions> monkey) {
    eng::headless::InProcessHost host(game::kHostClass);
    host.setAnswer("getScaleLevel", "()F", opts.hostScale);
    for (const std::string& name : opts.hostMissing) {
        host.setMissing(name);
    }

    RunnerHooks hooks;
    hooks.reward = [&host] {
        if (!host.deliverNativeOnThread("callCppMethod")) {
            throw RunError("reward: the game registered no callCppMethod");
        }
    };
    std::optional<Monkey> monkeySession;
    if (monkey) {
        monkeySession.emplace(std::move(*monkey), hooks, trace, log);
    }
    return run(host, std::move(hooks), opts, script, storePath, trace, log,
               monkeySession ? &*monkeySession : nullptr);
}

void playScriptOnHost(eng::host::HostVM& host, RunnerHooks hooks, const Options& opts, const Script& script,
                      const std::filesystem::path& storePath, TraceWriter& trace, eng::log::Sink& log) {
    run(host, std::move(hooks), opts, script, storePath, trace, log, nullptr);
}

} // namespace sim
