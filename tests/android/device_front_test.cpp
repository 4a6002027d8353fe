// The Android entry's window, built exactly as AndroidMain.cpp builds it
// (AndroidSetup.cpp): whatever the environment says, the phone's real
// drivers are asked for, the window is shown over the whole screen and
// drawn with acceleration; and a dialog taking the focus is not the app
// leaving the screen. The desktop's guess from the environment stays the
// desktop's.
#include "ActivityReports.h"
#include "AndroidSetup.h"

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <engine/Director.h>
#include <engine/Runtime.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sdl/Loop.h>
#include <sdl/Platform.h>
#include <sdl/ScreenOverlay.h>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// The process's environment, emptied for the scope and then put back.
class EmptyEnvironment {
  public:
    EmptyEnvironment() {
        for (char** e = environ; *e; ++e) {
            saved_.emplace_back(*e);
        }
        clearenv();
    }
    ~EmptyEnvironment() {
        clearenv();
        for (const std::string& entry : saved_) {
            const auto eq = entry.find('=');
            setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
        }
    }
    EmptyEnvironment(const EmptyEnvironment&) = delete;
    EmptyEnvironment& operator=(const EmptyEnvironment&) = delete;

  private:
    std::vector<std::string> saved_;
};

TEST(DeviceFront, ThePhonesWindowAsksForTheRealDriversInAnEmptyEnvironment) {
    const EmptyEnvironment nothing; // a phone's app has no DISPLAY nor WAYLAND_DISPLAY
    const eng::sdl::WindowOptions phone = glimmerfall::phoneWindow("/data/data/org.glimmerfall.app/files");
    EXPECT_EQ(phone.front, eng::sdl::Front::Device);
    EXPECT_EQ(phone.font, "/data/data/org.glimmerfall.app/files/assets/fonts/DejaVuSans.ttf");
    const eng::sdl::DriverPlan plan = eng::sdl::Platform::plan(phone);
    EXPECT_FALSE(plan.offscreen) << "SDL's offscreen video and dummy audio drivers forced on a phone";
    EXPECT_FALSE(plan.hidden);
    EXPECT_FALSE(plan.software);
    EXPECT_TRUE(plan.fullscreen);
}

TEST(DeviceFront, TheDesktopStillGuessesFromItsEnvironment) {
    struct Case {
        const char* display;
        bool offscreenAsked;
        bool softwareAsked;
        bool offscreen;
        bool software;
    };
    const Case cases[] = {
        {nullptr, false, false, true, true}, // no display: offscreen, software
        {":0", false, false, false, false},  // a display: the real drivers
        {":0", true, false, true, true},     // offscreen asked for
        {":0", false, true, false, true},    // software asked for
    };
    for (const Case& c : cases) {
        const EmptyEnvironment nothing;
        if (c.display) {
            setenv("DISPLAY", c.display, 1);
        }
        eng::sdl::WindowOptions o;
        o.offscreen = c.offscreenAsked;
        o.software = c.softwareAsked;
        const eng::sdl::DriverPlan plan = eng::sdl::Platform::plan(o);
        EXPECT_EQ(plan.offscreen, c.offscreen) << (c.display ? c.display : "no display");
        EXPECT_EQ(plan.hidden, c.offscreen);
        EXPECT_EQ(plan.software, c.software);
        EXPECT_FALSE(plan.fullscreen);
    }
}

// A loop over a window of the given front. SDL's offscreen driver stands in
// for the screen (the test's environment names it: a device front does not
// choose it itself).
class FrontLoop {
  public:
    explicit FrontLoop(eng::sdl::Front front, int width = 96, int height = 128) {
        eng::sdl::WindowOptions o = glimmerfall::phoneWindow("/nowhere");
        o.front = front;
        o.width = width;
        o.height = height;
        o.offscreen = true; // for the desktop front: no display here
        o.font.clear();
        platform_.emplace(o);
        eng::RuntimeDef def;
        def.renderer = &platform_->sceneRenderer();
        runtime_.emplace(std::move(def));
        eng::director().setView(std::make_unique<eng::View>("test"));
        loop_.emplace(*platform_, overlay_);
    }
    ~FrontLoop() {
        loop_.reset();
        runtime_.reset();
        platform_.reset();
    }
    FrontLoop(const FrontLoop&) = delete;
    FrontLoop& operator=(const FrontLoop&) = delete;

    eng::sdl::Platform& platform() { return *platform_; }
    eng::sdl::Loop& loop() { return *loop_; }

    static void push(Uint32 type, Uint8 windowEvent = 0) {
        SDL_Event e{};
        e.type = type;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    }

  private:
    eng::sdl::ScreenOverlay overlay_;
    std::optional<eng::sdl::Platform> platform_;
    std::optional<eng::Runtime> runtime_;
    std::optional<eng::sdl::Loop> loop_;
};

TEST(DeviceFront, TheWindowIsShownOverTheWholeScreen) {
    FrontLoop f(eng::sdl::Front::Device);
    const Uint32 flags = SDL_GetWindowFlags(f.platform().window());
    EXPECT_TRUE(flags & SDL_WINDOW_FULLSCREEN);
    EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
    EXPECT_FALSE(flags & SDL_WINDOW_HIDDEN);
}

TEST(DeviceFront, ADialogTakingTheFocusIsNotTheBackground) {
    FrontLoop f(eng::sdl::Front::Device);
    FrontLoop::push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    f.loop().pumpEvents();
    EXPECT_FALSE(f.loop().inBackground());
    FrontLoop::push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    f.loop().pumpEvents();
    EXPECT_FALSE(f.loop().inBackground());
    // Sent away, the app pauses: SDL's activity reports it so.
    FrontLoop::push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
    FrontLoop::push(SDL_APP_WILLENTERBACKGROUND);
    f.loop().pumpEvents();
    EXPECT_TRUE(f.loop().inBackground());
    EXPECT_TRUE(f.loop().surfaceGone());
    FrontLoop::push(SDL_APP_DIDENTERFOREGROUND);
    FrontLoop::push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
    f.loop().pumpEvents();
    EXPECT_FALSE(f.loop().inBackground());
}

TEST(DeviceFront, OnTheDesktopLosingTheFocusIsLeavingTheApp) {
    FrontLoop f(eng::sdl::Front::Desktop);
    FrontLoop::push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    f.loop().pumpEvents();
    EXPECT_TRUE(f.loop().inBackground());
    FrontLoop::push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    f.loop().pumpEvents();
    EXPECT_FALSE(f.loop().inBackground());
}

TEST(DeviceFront, TheWindowIsResizableAndTheViewFollowsItsSize) {
    FrontLoop f(eng::sdl::Front::Device, 300, 400);
    EXPECT_TRUE(SDL_GetWindowFlags(f.platform().window()) & SDL_WINDOW_RESIZABLE);
    // A tablet or a desktop window turns the game's window landscape. SDL's
    // activity reports the surface's new size; the offscreen driver keeps a
    // full-screen window's size, so the window leaves full screen for it.
    SDL_SetWindowFullscreen(f.platform().window(), 0);
    SDL_SetWindowSize(f.platform().window(), 800, 600);
    f.loop().pumpEvents();
    const SDL_Rect box = f.platform().view();
    EXPECT_EQ(box.x, 175);
    EXPECT_EQ(box.y, 0);
    EXPECT_EQ(box.w, 450);
    EXPECT_EQ(box.h, 600);
    ASSERT_NE(eng::director().view(), nullptr);
    EXPECT_EQ(eng::director().view()->frameSize(), (eng::Size{450.0f, 600.0f}));
}

// The insets the activity reports (AppActivity.onSafeInsets, whose native
// side is reportSafeInsets) reach the phone's window: the view lies inside
// the safe area at the next frame, however they change.
TEST(DeviceFront, TheViewLiesInsideTheSafeAreaTheActivityReports) {
    struct Case {
        int left, top, right, bottom;
        SDL_Rect box;
    };
    const Case cases[] = {
        {0, 0, 0, 0, {0, 0, 300, 400}},     // no cutout, bars hidden: the whole window
        {0, 40, 0, 0, {15, 40, 270, 360}},  // a cutout at the top
        {0, 40, 0, 60, {37, 40, 225, 300}}, // and the navigation bar below
        {30, 0, 0, 0, {30, 20, 270, 360}},  // a cutout on the left (held sideways)
        {-7, -1, 0, 0, {0, 0, 300, 400}},   // nonsense reported: none
    };
    FrontLoop f(eng::sdl::Front::Device, 300, 400);
    for (const Case& c : cases) {
        glimmerfall::reportSafeInsets(c.left, c.top, c.right, c.bottom);
        f.loop().scriptFrame(false);
        const SDL_Rect box = f.platform().view();
        EXPECT_TRUE(box.x == c.box.x && box.y == c.box.y && box.w == c.box.w && box.h == c.box.h)
            << c.left << "," << c.top << "," << c.right << "," << c.bottom << ": " << box.x << "," << box.y
            << " " << box.w << "x" << box.h;
    }
    glimmerfall::reportSafeInsets(0, 0, 0, 0);
}

// The game waits for the activity's asset copy (which runs off the UI
// thread) before it reads the assets, and not when no copy is pending.
TEST(DeviceFront, TheGameWaitsForTheAssetCopyToEnd) {
    glimmerfall::waitForAssets(); // none reported: at once
    glimmerfall::reportAssetsPending();
    std::atomic<bool> started{false};
    std::thread game([&] {
        glimmerfall::waitForAssets();
        started = true;
    });
    // A second copy begun meanwhile (the activity made again at once): the
    // first one's end is not the second one's.
    glimmerfall::reportAssetsPending();
    glimmerfall::reportAssetsReady();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(started) << "the game read its assets while they were being copied";
    glimmerfall::reportAssetsReady();
    game.join();
    EXPECT_TRUE(started);
}

} // namespace
