// The game on a phone: SDL's Android activity (AppActivity extends it) runs
// this on its main-loop thread once the surface exists. The same SDL backend
// as the desktop player draws, plays sound and reads touches; the host is
// the Java activity itself, through JNI (made in JNI_OnLoad, JniEntry.cpp).
//
// Where it differs from the desktop player (apps/player/main.cpp):
// - no command line, no scripts, no recorder;
// - the host is the activity (JNI), not DesktopHost: adverts, videos, the
//   exit dialog and the banner are Android views the activity shows, so the
//   loop's screen overlay draws nothing;
// - the window is the phone's whole screen (portrait on a phone, any shape
//   on a large screen), the game's view letterboxed inside its safe area;
// - the store and the assets live in the app's files folder (the activity
//   copies the assets there from the APK on a thread of its own; the game
//   waits for the copy before it reads them);
// - one game at a time: a game started while the last one still ends (the
//   app launched again at once) waits for it to return;
// - the language is the phone's, the random seed the clock's;
// - SDL is told to hand the back key to the game instead of closing the
//   activity, and the loop ends when the activity finishes (SDL_QUIT);
// - the log goes to Android's log (logcat), as there is no standard error.
#include "ActivityReports.h"
#include "AndroidSetup.h"
#include "JniEntry.h"

#include <SDL.h>
#include <chrono>
#include <core/Game_app.h>
#include <cstdint>
#include <engine/Application.h>
#include <engine/Director.h>
#include <engine/Runtime.h>
#include <exception>
#include <filesystem>
#include <jni/JniHost.h>
#include <logcat/LogcatSink.h>
#include <memory>
#include <mutex>
#include <navigation/Startup.h>
#include <sdl/Loop.h>
#include <sdl/Platform.h>
#include <sdl/ScreenOverlay.h>
#include <sdl/SdlAudio.h>
#include <string>

namespace {

// Every native line, also those before the runtime exists and after it is
// gone, goes to Android's log.
eng::logcat::LogcatSink logcat;

int run() {
    eng::jni::JniHost* host = glimmerfall::jniHost();
    if (!host) {
        logcat.error("the native library was loaded without its host activity: nothing to run");
        return 1;
    }
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");

    const std::filesystem::path files = glimmerfall::filesFolder();
    glimmerfall::waitForAssets();
    eng::sdl::Platform platform(glimmerfall::phoneWindow(files));
    eng::sdl::ScreenOverlay nothingOver;

    eng::RuntimeDef def;
    def.renderer = &platform.sceneRenderer();
    def.audio = std::make_unique<eng::sdl::SdlAudio>();
    def.host = host; // installed host calls go through JNI
    def.log = &logcat;
    def.settingsPath = files / "settings.store";
    def.randomSeed =
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() & 0xffffffffu);
    def.assetSearchPaths = {files / "assets"};
    def.languageCode = glimmerfall::phoneLanguage();
    eng::Runtime runtime(std::move(def));

    const SDL_Point size = platform.windowSize();
    eng::director().setView(std::make_unique<eng::View>(
        "glimmerfall", eng::Size{static_cast<float>(size.x), static_cast<float>(size.y)}));
    eng::sdl::Loop loop(platform, nothingOver);
    eng::Application& app = runtime.startApplication(game::start_up);
    app.initContextAttributes();
    app.onLaunch();
    loop.run();
    return 0;
}

} // namespace

// SDL_main.h renames this to SDL_main, which SDL's activity calls.
int main(int, char*[]) {
    // SDL's activity may start a second SDL_main while the first one still
    // ends (the activity made again at once): it waits, instead of meeting
    // the live runtime.
    static std::mutex oneGame;
    const std::lock_guard lock(oneGame);
    try {
        return run();
    } catch (const std::exception& e) {
        // The runtime is gone by now: its sink with it.
        logcat.error(std::string("the game stopped: ") + e.what());
        return 1;
    }
}
