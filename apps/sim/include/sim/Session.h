// One run of the game as the runner plays it: a runtime on the in-process
// host, described by the options; the start-up and the launch at script
// time 0; then the script or a monkey session. Everything the run installed is gone when it
// returns (or throws), so runs one after the other in one process behave
// like runs in fresh processes.
#pragma once

#include "sim/Monkey.h"
#include "sim/Options.h"
#include "sim/Script.h"
#include "sim/ScriptRunner.h"
#include "sim/TraceWriter.h"

#include <engine/Host.h>
#include <engine/Log.h>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace sim {

// A run whose writes to the settings store could not all be kept (a full
// disk, a folder that cannot be written): the game played on from memory,
// and the message names the store and the reason.
class StoreNotKept : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The store file at storePath is made by the launch's write, before the
// first frame (the launch always writes on a fresh store); a path that is
// not a store's, or where no store can be made, fails the run before it
// starts. trace and log outlive the run. With monkey options the monkey
// plays instead of the script, and its result comes back (with
// storeNotKept set where a script would throw StoreNotKept). Throws RunError
// for a script that cannot run, StoreNotKept when the script ran to its end
// but the store could not keep what it flushed, std::runtime_error for the
// rest.
std::optional<MonkeyResult> playSession(const Options& opts, const Script& script,
                                        const std::filesystem::path& storePath, TraceWriter& trace,
                                        eng::log::Sink& log,
                                        std::optional<MonkeyOptions> monkey = std::nullopt);

// The same run of a script on a host of the caller's (the JNI host, say) in
// place of the in-process one; hooks supply what the script's host events do.
void playScriptOnHost(eng::host::HostVM& host, RunnerHooks hooks, const Options& opts, const Script& script,
                      const std::filesystem::path& storePath, TraceWriter& trace, eng::log::Sink& log);

} // namespace sim
