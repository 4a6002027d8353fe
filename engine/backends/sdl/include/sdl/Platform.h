// The platform: SDL, one window, its renderer and what draws into it.
//
// On a desktop, without a display (no DISPLAY nor WAYLAND_DISPLAY) SDL's
// offscreen video driver and dummy audio driver stand in, so scripted runs
// and tests work on machines without a screen. A device (a phone, where
// SDL's activity owns the screen) never guesses from the environment: SDL
// picks its own drivers there, the window is the whole screen, and the
// drawing is accelerated.
//
// The game's view keeps its design shape in a window of any shape: it is
// placed as large as the window's safe area allows (the window less what
// system bars and a camera cutout cover), centred there, and the rest of the
// window is the letterbox, filled with one colour. It follows the window's
// size and the safe area as they change.
#pragma once

#include "sdl/Handles.h"
#include "sdl/SafeArea.h"
#include "sdl/SdlRenderer.h"
#include "sdl/Text.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace eng::sdl {

// Where the window lives. On a desktop, losing the focus is leaving the app;
// on a device only the app being sent away is (a dialog in front is not).
enum class Front { Desktop, Device };

struct WindowOptions {
    Front front = Front::Desktop;
    // Window size in pixels; 0 x 0 fits a portrait window to the screen (on
    // a device the window is the screen, whatever the size).
    int width = 0;
    int height = 0;
    // Use the offscreen drivers even when a display exists (desktop only).
    bool offscreen = false;
    // Draw with SDL's software renderer (always so offscreen; desktop only).
    bool software = false;
    std::filesystem::path font = Fonts::defaultPath();
    // The app's name, shown in the window's title bar.
    std::string title;
    // What of the window is not safe to draw the game in; null: all of it is.
    // Not owned; it outlives the platform.
    const SafeArea* safeArea = nullptr;
};

// What the platform asks SDL for, decided from the options and (on a
// desktop) the environment before SDL starts.
struct DriverPlan {
    // SDL's offscreen video and dummy audio drivers are forced; otherwise SDL
    // picks the real ones (a phone's, a display's).
    bool offscreen = false;
    // The window is created hidden.
    bool hidden = false;
    // Only the software renderer is asked for.
    bool software = false;
    // The window covers the whole screen (a device's immersive mode).
    bool fullscreen = false;
};

class PlatformError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Platform {
  public:
    // Throws PlatformError when SDL, the window or the renderer cannot start.
    explicit Platform(const WindowOptions& options);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // A display server is named in the environment.
    static bool displayAvailable();
    // What the options ask SDL for in the present environment.
    static DriverPlan plan(const WindowOptions& options);
    // The portrait size (3:4) that fits a screen of the given usable height.
    static SDL_Point fittedSize(int usableHeight);
    // Where a view of the design's shape lies in an output of the given size
    // (pixels) with the given insets: as large as fits inside them, centred.
    // A side within a pixel of the safe area's takes all of it (a window of
    // the shape but for rounding is filled, as before).
    static SDL_Rect viewBox(SDL_Point output, Insets safe, Size design);

    bool offscreen() const { return offscreen_; }
    Front front() const { return front_; }
    SDL_Window* window() const { return window_.get(); }
    SDL_Renderer* renderer() const { return renderer_.get(); }
    Fonts& fonts() { return *fonts_; }
    // The engine's renderer on this window (eng::RuntimeDef::renderer).
    SdlRenderer& sceneRenderer() { return *scene_; }

    // In window coordinates (mouse events) and in output pixels (drawing).
    SDL_Point windowSize() const;
    SDL_Point outputSize() const;

    // Places the game's view (of the design's shape) in the window as it is
    // now, and has the scene renderer draw into it; returns the view's box
    // in output pixels.
    SDL_Rect placeView(Size design);
    // The box of the last placeView(), in output pixels and in window
    // coordinates.
    SDL_Rect view() const { return view_; }
    SDL_FRect viewInWindow() const;

    // Writes what has been drawn since the last present as a PNG; false
    // (with a warning) when it cannot.
    bool screenshot(const std::filesystem::path& file) const;

  private:
    bool offscreen_ = false;
    Front front_ = Front::Desktop;
    bool sdlStarted_ = false;
    const SafeArea* safeArea_ = nullptr;
    SDL_Rect view_{};
    WindowPtr window_;
    RendererPtr renderer_;
    std::unique_ptr<Fonts> fonts_;
    std::unique_ptr<SdlRenderer> scene_;
};

} // namespace eng::sdl
