// glimmerfall in a web page: the game on the engine's web backend. The page
// (index.html, page.js) chooses what the module does before it loads
// (PageOptions.h): the game, or the runner's sessions. The functions below
// are what page.js calls; everything lives as long as the page.
#include "PageOptions.h"
#include "Session.h"

#include <core/Game_app.h>
#include <core/HostMethods.h>
#include <navigation/Startup.h>
#include <emscripten.h>
#include <engine/Application.h>
#include <engine/Audio.h>
#include <engine/Director.h>
#include <engine/Runtime.h>
#include <memory>
#include <optional>
#include <sim/Script.h>
#include <sim/ScriptRunner.h>
#include <sim/StateDump.h>
#include <stdexcept>
#include <string>
#include <web/ConsoleLog.h>
#include <web/FrameLoop.h>
#include <web/JsHost.h>
#include <web/PageInput.h>
#include <web/PersistentFolder.h>
#include <web/WebAudio.h>
#include <web/WebRenderer.h>

namespace {

// clang-format off
EM_JS(void, gf_page_failed, (const char* why), {
    if (Module.gfFailed) Module.gfFailed(UTF8ToString(why));
});
// clang-format on

// The game of a page in game mode: drawn on the page's canvas, played with
// its pointer and keys, heard through Web Audio.
struct Game {
    explicit Game(const page::Options& options)
        : log(options.debugLines), folder(eng::web::PersistentFolder::path() / "settings.store"),
          loop(host, &folder, &renderer) {
        if (!renderer.ready()) {
            throw std::runtime_error("this browser cannot draw it (no WebGL, no 2D canvas)");
        }
        eng::RuntimeDef def;
        def.host = &host;
        def.log = &log;
        def.renderer = &renderer;
        def.audio = std::make_unique<eng::web::WebAudio>();
        def.settingsPath = eng::web::PersistentFolder::path() / "settings.store";
        def.createSettingsFile = true;
        def.randomSeed = options.seed;
        def.assetSearchPaths = {"/assets"};
        def.decodedPictureBudgetBytes = options.pictureBudgetBytes;
        def.languageCode = options.lang;
        runtime.emplace(std::move(def));
        eng::director().setView(std::make_unique<eng::View>("glimmerfall"));
        // Made once the view exists, as on a device.
        eng::Application& app = runtime->startApplication(game::start_up);
        app.initContextAttributes();
        app.onLaunch();
        input.emplace();
        loop.start();
    }

    eng::web::JsHost host{game::kHostClass};
    eng::web::ConsoleLog log;
    eng::web::PersistentFolder folder;
    eng::web::WebRenderer renderer;
    eng::web::FrameLoop loop;
    std::optional<eng::Runtime> runtime;
    // Listens once the game is there to be touched.
    std::optional<eng::web::PageInput> input;
};

std::unique_ptr<Game> live;
// The host of the session mode (the page installs each session's host object).
std::unique_ptr<eng::web::JsHost> sessionHost;
std::string lastError;
std::string lastText;

} // namespace

// --- what page.js calls ------------------------------------------------------

extern "C" {

// Why the last call that failed failed.
EMSCRIPTEN_KEEPALIVE const char* gf_web_error() {
    return lastError.c_str();
}

// The running game's state, as the runner's dump writes it.
EMSCRIPTEN_KEEPALIVE const char* gf_web_state() {
    lastText = live ? sim::stateText() : std::string();
    return lastText.c_str();
}

// Plays runner commands on the running game, at once, frame by frame with
// the game's fixed step (a "reward" makes the host's callback between
// frames). Returns 0, 2 for a bad line (nothing ran), 1 when a command
// failed.
EMSCRIPTEN_KEEPALIVE int gf_web_run(const char* text) {
    if (!live) {
        lastError = "no game is running in this page";
        return 1;
    }
    sim::Script script;
    try {
        script = sim::ScriptParser().parse(text, "script");
    } catch (const sim::ScriptError& e) {
        lastError = e.what();
        return 2;
    }
    sim::RunnerHooks hooks;
    hooks.stepFrame = [] { return live->loop.frame(); };
    hooks.reward = [] {
        if (!eng::host::callNative("callCppMethod")) {
            throw sim::RunError("reward: the game registered no callCppMethod");
        }
    };
    int status = 0;
    live->loop.beforeScriptedFrames();
    try {
        sim::ScriptRunner(std::move(hooks)).run(script);
    } catch (const std::exception& e) {
        lastError = e.what();
        status = 1;
    }
    live->loop.afterScriptedFrames();
    return status;
}

// The game left (the exit dialog's "Yes"): no more frames, input or sound.
EMSCRIPTEN_KEEPALIVE void gf_web_leave() {
    if (live) {
        live->loop.stop();
        live->input.reset();
        eng::audio().pauseBackgroundMusic();
        eng::audio().stopAllEffects();
    }
}

// Draw lists drawn on the canvas so far.
EMSCRIPTEN_KEEPALIVE double gf_web_frames_drawn() {
    return live ? static_cast<double>(live->renderer.framesDrawn()) : 0.0;
}

// Draws the frame as it stands now (a test reads the canvas right after);
// returns the draw lists drawn so far, 0 when nothing can be drawn.
EMSCRIPTEN_KEEPALIVE double gf_web_redraw() {
    if (!live || !live->renderer.wantsFrames()) {
        return 0;
    }
    eng::director().drawFrame();
    return static_cast<double>(live->renderer.framesDrawn());
}

// Session mode: plays one script on a fresh game (Session.h).
EMSCRIPTEN_KEEPALIVE int gf_web_play_session(const char* text, const char* name, const char* lang,
                                             unsigned seed) {
    if (live) {
        lastError = "the page plays the game; sessions need the session mode";
        return 1;
    }
    if (!sessionHost) {
        sessionHost = std::make_unique<eng::web::JsHost>(game::kHostClass);
    }
    page::SessionOptions options;
    options.lang = lang;
    options.seed = seed;
    return page::playSession(*sessionHost, text, name, options, lastError);
}

} // extern "C"

int main() {
    const page::Options options = page::readOptions();
    if (options.mode == "game") {
        try {
            live = std::make_unique<Game>(options);
        } catch (const std::exception& e) {
            live.reset();
            std::fprintf(stderr, "glimmerfall: the game cannot start: %s\n", e.what());
            gf_page_failed(e.what());
            return 1;
        }
    }
    return 0;
}
