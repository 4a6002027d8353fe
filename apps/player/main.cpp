// glimmerfall: the game in a desktop window, on the SDL backend of the engine.
#include "PlayerOptions.h"
#include "sim/TempDir.h"

#include <chrono>
#include <core/Startup.h>
#include <cstdio>
#include <cstdlib>
#include <engine/Application.h>
#include <engine/Audio.h>
#include <engine/Director.h>
#include <engine/Host.h>
#include <engine/Log.h>
#include <engine/Random.h>
#include <engine/Settings.h>
#include <engine/Texture.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <sdl/DesktopHost.h>
#include <sdl/Loop.h>
#include <sdl/Platform.h>
#include <sdl/SdlAudio.h>
#include <sim/Script.h>
#include <sim/ScriptRunner.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Warnings always reach standard error; the game's debug lines (some written
// every frame) only when asked for.
class ConsoleLog final : public eng::log::Sink {
  public:
    explicit ConsoleLog(bool debug) : debug_(debug) {}
    void debug(std::string_view tag, std::string_view line) override {
        if (debug_) {
            std::lock_guard lock(mutex_);
            std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(tag.size()), tag.data(),
                         static_cast<int>(line.size()), line.data());
        }
    }
    void warn(std::string_view line) override {
        std::lock_guard lock(mutex_);
        std::fprintf(stderr, "glimmerfall: %.*s\n", static_cast<int>(line.size()), line.data());
    }

  private:
    bool debug_;
    std::mutex mutex_;
};

// The window is closed while a script plays.
struct WindowClosed {};

struct LogInstallation {
    explicit LogInstallation(eng::log::Sink* sink) { eng::log::setSink(sink); }
    ~LogInstallation() { eng::log::setSink(nullptr); }
    LogInstallation(const LogInstallation&) = delete;
    LogInstallation& operator=(const LogInstallation&) = delete;
};

// Ends the game's scene and drops the engine's pointers into the host and the
// audio backend while SDL is still up, also when a run fails half-way.
struct EngineTeardown {
    EngineTeardown() = default;
    EngineTeardown(const EngineTeardown&) = delete;
    EngineTeardown& operator=(const EngineTeardown&) = delete;
    ~EngineTeardown() {
        eng::director().reset();
        eng::audio().setBackend(nullptr);
        eng::host::setVM(nullptr);
    }
};

void openStore(const fs::path& path) {
    std::error_code ec;
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
    }
    eng::settings().open(path);
}

int play(const player::Options& opts) {
    std::optional<sim::Script> script;
    sim::ScriptParser parser;
    parser.addCommand("screenshot", {sim::Arg::Path});
    if (opts.script) {
        try {
            script = parser.parseFile(*opts.script);
        } catch (const sim::ScriptError& e) {
            std::fprintf(stderr, "glimmerfall: %s\n", e.what());
            return kExitUsage;
        }
    }

    ConsoleLog console(opts.verbose);
    LogInstallation logInstalled(&console);

    eng::sdl::WindowOptions window;
    window.width = opts.width;
    window.height = opts.height;
    window.offscreen = opts.offscreen;
    if (opts.font) {
        window.font = *opts.font;
    }
    eng::sdl::Platform platform(window);

    eng::sdl::DesktopHost host(opts.banner);
    // Outlives the engine's teardown, which may still write to the store.
    std::optional<sim::TempDir> scriptStore;
    EngineTeardown teardown;
    eng::host::setVM(&host);
    eng::audio().setBackend(std::make_unique<eng::sdl::SdlAudio>());

    std::vector<fs::path> searchPaths;
    if (opts.assets) {
        searchPaths.push_back(*opts.assets);
    }
    searchPaths.push_back(eng::assets::projectAssetsDir());
    eng::assets::setSearchPaths(std::move(searchPaths));
    // A script starts from a fresh installation unless it names a store, as
    // the runner does, and leaves the player's own settings alone.
    if (script && !opts.store) {
        scriptStore.emplace();
        openStore(scriptStore->path() / "settings.txt");
    } else {
        openStore(player::storePath(opts));
    }
    eng::Application::setLanguageCode(opts.lang.empty() ? player::languageFromLocale(std::getenv("LANG"))
                                                        : opts.lang);
    const auto clockSeed =
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() & 0xffffffffu);
    eng::seedRandom(opts.seed.value_or(script ? 1u : clockSeed));

    const SDL_Point size = platform.windowSize();
    eng::director().setView(std::make_unique<eng::View>(
        "glimmerfall", eng::Size{static_cast<float>(size.x), static_cast<float>(size.y)}));
    eng::sdl::Loop loop(platform, host);

    game::start_up();
    eng::Application* app = eng::Application::instance();
    if (!app) {
        throw std::runtime_error("the game created no application object");
    }
    app->initContextAttributes();
    app->onLaunch();

    if (!script) {
        loop.run();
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
        }
    };
    sim::ScriptRunner runner(std::move(hooks));
    try {
        runner.run(*script);
    } catch (const WindowClosed&) {
        std::fprintf(stderr, "glimmerfall: the window was closed; the script stopped\n");
    }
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
