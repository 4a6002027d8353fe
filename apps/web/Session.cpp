#include "Session.h"

#include <cstdio>
#include <engine/Director.h>
#include <engine/Host.h>
#include <memory>
#include <sim/Options.h>
#include <sim/Script.h>
#include <sim/ScriptRunner.h>
#include <sim/Session.h>
#include <sim/TraceWriter.h>
#include <system_error>
#include <web/JsHost.h>

namespace fs = std::filesystem;

namespace page {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The session's store, fresh for every session as the runner's is.
const fs::path kStoreFolder = "/session-store";

// Dumps are written relative to the session's folder; the page's own
// folder comes back afterwards.
class InFolder {
  public:
    explicit InFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() {
        std::error_code ec;
        fs::current_path(before_, ec);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

  private:
    fs::path before_;
};

} // namespace

int playSession(eng::web::JsHost& host, const std::string& text, const std::string& name,
                const SessionOptions& options, std::string& error) {
    sim::Script script;
    try {
        script = sim::ScriptParser().parse(text, name);
    } catch (const sim::ScriptError& e) {
        error = e.what();
        return 2;
    }
    try {
        for (const fs::path& folder : {kSessionFolder, kStoreFolder}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
        const InFolder in(kSessionFolder);
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen("trace.txt", "w"));
        if (!file) {
            throw std::runtime_error("cannot write the trace in " + kSessionFolder.string());
        }
        sim::TraceWriter trace(file.get());
        sim::TraceLogSink log(trace);

        sim::Options opts;
        opts.seed = options.seed;
        opts.lang = options.lang;
        opts.assets = "/assets";

        // A rewarded video reported by the script is watched to the end by
        // now: its callback runs between frames, and the runner waits for it.
        sim::RunnerHooks hooks;
        hooks.reward = [] {
            if (!eng::host::callNative("callCppMethod")) {
                throw sim::RunError("reward: the game registered no callCppMethod");
            }
        };
        hooks.stepFrame = [&host] {
            host.deliverQueued();
            return eng::director().stepFrame(sim::kFrameSeconds);
        };
        sim::playScriptOnHost(host, std::move(hooks), opts, script, kStoreFolder / "settings.store", trace,
                              log);
        log.summary();
        if (!trace.flush()) {
            throw std::runtime_error("cannot write the trace: " + trace.errorText());
        }
    } catch (const std::exception& e) {
        error = e.what();
        return 1;
    }
    return 0;
}

} // namespace page
