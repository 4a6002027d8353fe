// glimmerfall: the game in a desktop window, on the SDL backend of the engine.
#include "DesktopApp.h"
#include "PlayerOptions.h"
#include "sim/TempDir.h"

#include <chrono>
#include <core/Game_app.h>
#include <navigation/Startup.h>
#include <cstdio>
#include <cstdlib>
#include <engine/Application.h>
#include <engine/Director.h>
#include <engine/Log.h>
#include <engine/Runtime.h>
#include <engine/Settings.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <sdl/DesktopHost.h>
#include <sdl/Loop.h>
#include <sdl/Platform.h>
#include <sdl/SdlAudio.h>
#include <sim/GameAssets.h>
#include <sim/Recorder.h>
#include <sim/Script.h>
#include <sim/ScriptRunner.h>
#include <sim/TraceWriter.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Warnings always reach standard error; the game's debug lines only when
// asked for. Some of both come every frame (the banner poll's two debug
// lines, a missing picture's warning): a line that repeats is printed whole
// the first time, then at its 10th, 100th, ... time, and counted when the
// player ends, so the lines that differ stay readable between them.
class ConsoleLog final : public eng::log::Sink {
  public:
    explicit ConsoleLog(bool debug) : debug_(debug) {}
    ~ConsoleLog() override {
        debugLines_.summary();
        warnings_.summary();
    }
    ConsoleLog(const ConsoleLog&) = delete;
    ConsoleLog& operator=(const ConsoleLog&) = delete;

    void debug(std::string_view tag, std::string_view line) override {
        if (debug_) {
            std::string tagged(tag);
            tagged += ": ";
            tagged += line;
            debugLines_.line(tagged);
        }
    }
    void warn(std::string_view line) override { warnings_.line(line); }

  private:
    bool debug_;
    sim::RepeatThrottle debugLines_{stderr, ""};
    sim::RepeatThrottle warnings_{stderr, "glimmerfall: "};
};

// The window is closed while a script plays.
struct WindowClosed {};

// The window's input, as the game gets it, into a recording: view points
// become the design points the game converts them to.
class RecordingObserver final : public eng::sdl::LoopObserver {
  public:
    explicit RecordingObserver(sim::ScriptRecorder& recorder) : recorder_(recorder) {}
    void touchBegan(eng::Vec2 p) override { recorder_.down(eng::director().viewToEngine(p)); }
    void touchMoved(eng::Vec2 p) override { recorder_.move(eng::director().viewToEngine(p)); }
    void touchEnded(eng::Vec2 p) override { recorder_.up(eng::director().viewToEngine(p)); }
    void backKey() override { recorder_.back(); }
    void enteredBackground() override { recorder_.background(); }
    void enteredForeground() override { recorder_.foreground(); }
    void rewardWatched() override { recorder_.reward(); }

  private:
    sim::ScriptRecorder& recorder_;
};

// The recording's first lines: what it is and the runner's command line
// that replays it (the player's language, seed and host scale).
std::string recordingHeader(const player::Options& opts, const std::string& lang, std::uint32_t seed) {
    const std::string replay =
        "glimmerfall-sim" + sim::replayOptions(seed, lang, opts.hostScale, opts.assets);
    std::string header =
        "# Recorded by glimmerfall --record: what reached the game, with the frames between.\n";
    if (opts.store) {
        header += "# The session began on the store " + opts.store->string() +
                  "; replay it on a copy of that store as it was (--store).\n";
    }
    return header + "# Replay: " + replay + " " + opts.record->filename().string() + "\n";
}

// The store's folder exists before the store is opened.
fs::path storeIn(const fs::path& path) {
    std::error_code ec;
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
    }
    return path;
}

int play(const player::Options& opts) {
    std::optional<sim::Script> script;
    sim::ScriptParser parser;
    parser.addCommand("screenshot", {sim::Arg::Path});
    parser.addCommand("window", {sim::Arg::Count, sim::Arg::Count});
    if (opts.script) {
        try {
            script = parser.parseFile(*opts.script);
        } catch (const sim::ScriptError& e) {
            std::fprintf(stderr, "glimmerfall: %s\n", e.what());
            return kExitUsage;
        }
    }

    ConsoleLog console(opts.verbose);

    eng::sdl::WindowOptions window;
    window.width = opts.width;
    window.height = opts.height;
    window.offscreen = opts.offscreen;
    if (opts.font) {
        window.font = *opts.font;
    }
    window.title = player::kWindowTitle;
    eng::sdl::Platform platform(window);

    eng::sdl::DesktopHost host = player::makeHost(opts.hostScale);
    // Outlives the runtime's teardown, which may still write to the store.
    std::optional<sim::TempDir> scriptStore;

    // The runtime ends the game's scene and uninstalls the host and the
    // audio backend while SDL is still up, also when a run fails half-way.
    eng::RuntimeDef def;
    def.renderer = &platform.sceneRenderer();
    def.audio = std::make_unique<eng::sdl::SdlAudio>();
    def.host = &host;
    def.log = &console;
    // A script starts from a fresh installation unless it names a store, as
    // the runner does, and leaves the player's own settings alone; so does a
    // recording, so that the runner's fresh store replays it, and --fresh.
    const bool fresh = script || opts.record;
    if ((fresh || opts.fresh) && !opts.store) {
        scriptStore.emplace();
        def.settingsPath = storeIn(scriptStore->path() / "settings.txt");
    } else {
        def.settingsPath = storeIn(player::storePath(opts));
        def.settingsPathGiven = opts.store.has_value();
    }
    const auto clockSeed =
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() & 0xffffffffu);
    const std::uint32_t seed = opts.seed.value_or(fresh ? 1u : clockSeed);
    def.randomSeed = seed;
    def.assetSearchPaths = sim::assetSearchPaths(opts.assets);
    def.decodedPictureBudgetBytes = opts.pictureBudgetBytes;
    const std::string lang = opts.lang.empty() ? player::languageFromLocale(std::getenv("LANG")) : opts.lang;
    def.languageCode = lang;
    eng::Runtime runtime(std::move(def));
    // A path that is not a store's is named and left alone; a store that
    // cannot be written is played from memory, and said so at the end.
    if (const std::string refused = eng::settings().refused(); !refused.empty()) {
        throw std::runtime_error(refused);
    }
    const auto sayIfNotKept = [] {
        std::string lost;
        if (!eng::settings().keep(lost)) {
            std::fprintf(stderr,
                         "glimmerfall: %s; the game played on from memory, and what it saved since is lost\n",
                         lost.c_str());
        }
    };

    const SDL_Point size = platform.windowSize();
    eng::director().setView(std::make_unique<eng::View>(
        "glimmerfall", eng::Size{static_cast<float>(size.x), static_cast<float>(size.y)}));
    eng::sdl::Loop loop(platform, host);

    // Made once the view exists, as on a device.
    eng::Application& app = runtime.startApplication(game::start_up);
    app.initContextAttributes();
    app.onLaunch();

    std::optional<sim::ScriptRecorder> recorder;
    std::optional<RecordingObserver> observer;
    if (opts.record) {
        recorder.emplace(*opts.record, recordingHeader(opts, lang, seed));
        observer.emplace(*recorder);
        loop.setObserver(&*observer);
    }
    // The frames after the last event count too: the replay runs as long.
    const auto finishRecording = [&] {
        loop.setObserver(nullptr);
        if (recorder && !recorder->finish()) {
            throw std::runtime_error(recorder->error());
        }
    };

    if (!script) {
        loop.run();
        finishRecording();
        sayIfNotKept();
        return 0;
    }

    const bool paced = opts.paced.value_or(!platform.offscreen());
    sim::RunnerHooks hooks;
    hooks.stepFrame = [&] {
        const bool ran = loop.scriptFrame(paced);
        if (loop.quitting()) {
            throw WindowClosed{};
        }
        return ran;
    };
    hooks.reward = [&host] {
        if (!host.completeRewardedVideo()) {
            throw sim::RunError("reward: the game registered no callCppMethod");
        }
    };
    hooks.custom = [&](const sim::Command& cmd) {
        if (cmd.name == "screenshot") {
            if (!loop.screenshot(cmd.path)) {
                throw sim::RunError(cmd.file + ":" + std::to_string(cmd.line) +
                                    ": cannot write the screenshot " + cmd.path);
            }
            std::printf("%s\n", cmd.path.c_str());
            std::fflush(stdout);
        } else if (cmd.name == "window") {
            const auto side = [&](double v) {
                if (v < 64 || v > 8192) {
                    throw sim::RunError(cmd.file + ":" + std::to_string(cmd.line) +
                                        ": a window side is 64 to 8192, not " + std::to_string(v));
                }
                return static_cast<int>(v);
            };
            loop.resize(side(cmd.args.at(0)), side(cmd.args.at(1)));
        }
    };
    hooks.recorder = recorder ? &*recorder : nullptr;
    sim::ScriptRunner runner(std::move(hooks));
    try {
        runner.run(*script);
    } catch (const WindowClosed&) {
        std::fprintf(stderr, "glimmerfall: the window was closed; the script stopped\n");
    }
    finishRecording();
    sayIfNotKept();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    player::Options opts;
    try {
        opts = player::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const player::UsageError& e) {
        std::fprintf(stderr, "glimmerfall: %s\n(glimmerfall --help shows the usage)\n", e.what());
        return kExitUsage;
    }
    if (opts.help) {
        std::fputs(player::usageText().c_str(), stdout);
        return 0;
    }
    // Offscreen without a script nobody could see or touch the game: it
    // would play on unseen until killed.
    if (!opts.script && !opts.offscreen && !eng::sdl::Platform::displayAvailable()) {
        std::fputs(
            "glimmerfall: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the\n"
            "game cannot be shown. Run it where a display is, or play a script offscreen:\n"
            "  scripts/play                                  (a tour with screenshots in build/tour/)\n"
            "  glimmerfall --script FILE                     (screenshots with `screenshot PATH`)\n"
            "  glimmerfall-sim --trace trace.txt FILE        (headless, with a trace)\n",
            stderr);
        return kExitFailure;
    }
    try {
        return play(opts);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "glimmerfall: %s\n", e.what());
        return kExitFailure;
    }
}
