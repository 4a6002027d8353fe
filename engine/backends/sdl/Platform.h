// The desktop platform: SDL, one window, its renderer and what draws into it.
//
// Without a display (no DISPLAY nor WAYLAND_DISPLAY) SDL's offscreen video
// driver and dummy audio driver stand in, so scripted runs and tests work
// on machines without a screen.
#pragma once

#include "sdl/Handles.h"
#include "sdl/Pictures.h"
#include "sdl/SceneRenderer.h"
#include "sdl/Text.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace eng::sdl {

struct WindowOptions {
    // Window size in pixels; 0 x 0 fits a portrait window to the screen.
    int width = 0;
    int height = 0;
    // Use the offscreen drivers even when a display exists.
    bool offscreen = false;
    // Draw with SDL's software renderer (always so offscreen).
    bool software = false;
    std::filesystem::path font = Fonts::defaultPath();
    // The app's name, shown in the window's title bar.
    std::string title;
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
    // The portrait size (3:4) that fits a screen of the given usable height.
    static SDL_Point fittedSize(int usableHeight);

    bool offscreen() const { return offscreen_; }
    SDL_Window* window() const { return window_.get(); }
    SDL_Renderer* renderer() const { return renderer_.get(); }
    Fonts& fonts() { return *fonts_; }
    PictureCache& pictures() { return *pictures_; }
    SceneRenderer& sceneRenderer() { return *scene_; }

    // In window coordinates (mouse events) and in output pixels (drawing).
    SDL_Point windowSize() const;
    SDL_Point outputSize() const;

    // Writes what has been drawn since the last present as a PNG; false
    // (with a warning) when it cannot.
    bool screenshot(const std::filesystem::path& file) const;

  private:
    bool offscreen_ = false;
    bool sdlStarted_ = false;
    WindowPtr window_;
    RendererPtr renderer_;
    std::unique_ptr<Fonts> fonts_;
    std::unique_ptr<PictureCache> pictures_;
    std::unique_ptr<SceneRenderer> scene_;
};

} // namespace eng::sdl
