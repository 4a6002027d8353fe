/*
 * Opens SDL, the window, its renderer and the fonts, and works out where the game's view sits
 * inside the window. The constructor turns the options into a driver plan, sets SDL's hints,
 * starts SDL and then builds window, renderer, fonts and scene renderer in that order; the
 * destructor takes them down in reverse. placeView() must run again whenever the window, safe area
 * or design size changes, because viewInWindow() only converts the box it stored last.
 */
#include "sdl/Platform.h"

#include "engine/Log.h"

#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace eng::sdl {
namespace {

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to an empty string counts as not set.
    return v && *v;
}

} // namespace

bool Platform::displayAvailable() {
    return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
}

SDL_Point Platform::fittedSize(int usableHeight) {
    // Leave room for window decorations; never larger than the design size.
    const int h = std::clamp(static_cast<int>(std::lround(usableHeight * 0.9)), 256, 1024);
    return {h * 3 / 4, h};
}

// Fits the design into the output minus the insets, keeping its proportions and centring it. An
// output of 1080 x 1920 with a 768 x 1024 design scales by 1.40625 to 1080 x 1440, placed 240
// pixels down.
SDL_Rect Platform::viewBox(SDL_Point output, Insets safe, Size design) {
    const int left = std::clamp(safe.left, 0, output.x);
    const int top = std::clamp(safe.top, 0, output.y);
    // The right inset is limited to what the left one leaves, and the area is at least one pixel,
    // so oversized insets cannot turn it negative. The clamps on w and h below rely on that lower
    // bound.
    const int areaW = std::max(1, output.x - left - std::clamp(safe.right, 0, output.x - left));
    const int areaH = std::max(1, output.y - top - std::clamp(safe.bottom, 0, output.y - top));
    // Without a usable design size there is no ratio to keep, and dividing by it would fail, so
    // the view fills the area.
    if (design.width <= 0.0f || design.height <= 0.0f) {
        return {left, top, areaW, areaH};
    }
    const double scale =
        std::min(areaW / static_cast<double>(design.width), areaH / static_cast<double>(design.height));
    int w = static_cast<int>(std::lround(design.width * scale));
    int h = static_cast<int>(std::lround(design.height * scale));
    // A box one pixel short of the area is stretched to fill it, so rounding leaves no thin line
    // of letterbox along an edge.
    if (std::abs(areaW - w) <= 1) {
        w = areaW;
    }
    if (std::abs(areaH - h) <= 1) {
        h = areaH;
    }
    w = std::clamp(w, 1, areaW);
    h = std::clamp(h, 1, areaH);
    return {left + (areaW - w) / 2, top + (areaH - h) / 2, w, h};
}

DriverPlan Platform::plan(const WindowOptions& options) {
    DriverPlan p;
    // A device always gets a visible full-screen window: the offscreen and software options and
    // the display variables are not consulted.
    if (options.front == Front::Device) {
        p.fullscreen = true;
        return p;
    }
    // Without a display the run goes offscreen even when that was not asked for, and offscreen in
    // turn means a hidden window and software drawing.
    p.offscreen = options.offscreen || !displayAvailable();
    p.hidden = p.offscreen;
    p.software = p.offscreen || options.software;
    return p;
}

Platform::Platform(const WindowOptions& options) {
    const DriverPlan drivers = plan(options);
    front_ = options.front;
    safeArea_ = options.safeArea;
    offscreen_ = drivers.offscreen;
    if (offscreen_) {
        // SDL picks its drivers while starting, so these hints must precede SDL_Init. Override
        // priority makes them win over driver choices in the environment.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        // Nobody looks at an offscreen window: its frame buffer stays plain
        // memory instead of being shown through a GL texture on every present.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        throw PlatformError(std::string("SDL cannot start: ") + SDL_GetError());
    }
    sdlStarted_ = true;
    IMG_Init(IMG_INIT_PNG);

    SDL_Point size{options.width, options.height};
    // Both sizes are replaced if either is missing, so 800 x 0 does not keep its 800.
    if (size.x <= 0 || size.y <= 0) {
        SDL_Rect usable{0, 0, 768, 853};
        // Offscreen runs skip the display query, so their default size is the same on every
        // machine.
        if (offscreen_ || SDL_GetDisplayUsableBounds(0, &usable) != 0) {
            usable.h = 853; // gives 576 x 768
        }
        size = fittedSize(usable.h);
    }
    // A full-screen window on a phone also hides the system bars (SDL's
    // activity keeps them hidden, immersive, while the window is full screen).
    const Uint32 flags = SDL_WINDOW_RESIZABLE | (drivers.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN) |
                         (drivers.fullscreen ? SDL_WINDOW_FULLSCREEN : 0);
    window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   size.x, size.y, flags));
    if (!window_) {
        throw PlatformError(std::string("cannot open a window: ") + SDL_GetError());
    }
    if (!drivers.software) {
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
    }
    // Reached with no renderer either because software was planned or because the accelerated one
    // could not be made; only a failure here is final.
    if (!renderer_) {
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer_) {
        throw PlatformError(std::string("cannot draw into the window: ") + SDL_GetError());
    }
    // The scene renderer is given a plain pointer to the fonts, so they are made before it and
    // released after it.
    fonts_ = std::make_unique<Fonts>(options.font);
    scene_ = std::make_unique<SdlRenderer>(renderer_.get(), fonts_.get());
    const SDL_Point out = outputSize();
    view_ = {0, 0, out.x, out.y};
}

Platform::~Platform() {
    // Textures go before their renderer, the renderer before its window.
    scene_.reset();
    // Released by hand because members are otherwise destroyed after this body, when SDL_Quit has
    // already run.
    fonts_.reset();
    renderer_.reset();
    window_.reset();
    if (sdlStarted_) {
        IMG_Quit();
        SDL_Quit();
    }
}

SDL_Point Platform::windowSize() const {
    SDL_Point p{};
    SDL_GetWindowSize(window_.get(), &p.x, &p.y);
    return p;
}

SDL_Point Platform::outputSize() const {
    SDL_Point p{};
    SDL_GetRendererOutputSize(renderer_.get(), &p.x, &p.y);
    return p;
}

SDL_Rect Platform::placeView(Size design) {
    const SDL_Point out = outputSize();
    // The insets are asked for on each call, so a changed safe area takes effect at the next
    // placement. Without a source there are none.
    view_ = viewBox(out, safeArea_ ? safeArea_->get() : Insets{}, design);
    // A view that covers the whole output is passed on as no box at all.
    const bool whole = view_.x == 0 && view_.y == 0 && view_.w == out.x && view_.h == out.y;
    scene_->setViewBox(whole ? std::nullopt : std::optional<SDL_Rect>(view_));
    return view_;
}

// Converts the view from output pixels to window units, in which mouse events arrive. With an
// output 2000 wide in a window 1000 wide, a view at x = 100 lies at 50.
SDL_FRect Platform::viewInWindow() const {
    const SDL_Point w = windowSize();
    const SDL_Point o = outputSize();
    const float sx = static_cast<float>(w.x) / static_cast<float>(std::max(1, o.x));
    const float sy = static_cast<float>(w.y) / static_cast<float>(std::max(1, o.y));
    return {static_cast<float>(view_.x) * sx, static_cast<float>(view_.y) * sy,
            static_cast<float>(view_.w) * sx, static_cast<float>(view_.h) * sy};
}

// Reads the frame being drawn, so it must come before present(), after which the back buffer's
// contents are not dependable. Loop::screenshot() keeps that order.
bool Platform::screenshot(const std::filesystem::path& file) const {
    const SDL_Point out = outputSize();
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, out.x, out.y, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) {
        log::warn("screenshot %s: %s", file.c_str(), SDL_GetError());
        return false;
    }
    // The whole window, letterbox and all: the view's box limits what is read.
    SDL_Rect box{};
    SDL_RenderGetViewport(renderer_.get(), &box);
    SDL_RenderSetViewport(renderer_.get(), nullptr);
    const int read =
        SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
    // Restored before the result is checked, so a failed read does not leave later drawing without
    // its viewport.
    SDL_RenderSetViewport(renderer_.get(), &box);
    if (read != 0) {
        log::warn("screenshot %s: cannot read the frame: %s", file.c_str(), SDL_GetError());
        return false;
    }
    // The frame is opaque; the read-back alpha of some renderers is not.
    auto* px = static_cast<Uint8*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            // Rows are stepped by pitch, as they may be wider than four bytes per pixel; alpha is
            // the fourth byte of RGBA32.
            px[static_cast<std::ptrdiff_t>(y) * s->pitch + x * 4 + 3] = 255;
        }
    }
    std::error_code ec;
    if (file.has_parent_path()) {
        // An error here is not reported by itself: if the folder is missing, saving the file fails
        // below and is logged there.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    if (IMG_SavePNG(s.get(), file.c_str()) != 0) {
        log::warn("screenshot %s cannot be written: %s", file.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

} // namespace eng::sdl
