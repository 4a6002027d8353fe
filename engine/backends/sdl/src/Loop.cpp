#include "sdl/Loop.h"

#include "engine/Director.h"
#include "sdl/Platform.h"

#include <algorithm>
#include <cmath>

namespace eng::sdl {

Loop::~Loop() = default;

Loop::Loop(Platform& platform, ScreenOverlay& overlay)
    : platform_(platform), host_(overlay), clock_(director().animationInterval()) {
    placeView();
}

void Loop::placeView() {
    platform_.placeView(director().designSize());
    if (View* view = director().view()) {
        const SDL_FRect box = platform_.viewInWindow();
        const Size frame{box.w, box.h};
        if (view->frameSize() != frame) {
            view->setFrameSize(frame);
        }
    }
}

bool Loop::quitting() const {
    return quit_ || host_.quitRequested();
}

Vec2 Loop::toView(int x, int y) const {
    const SDL_FRect box = platform_.viewInWindow();
    const View* view = director().view();
    const Size frame = view ? view->frameSize() : Size{box.w, box.h};
    return {(static_cast<float>(x) - box.x) * frame.width / std::max(1.0f, box.w),
            (static_cast<float>(y) - box.y) * frame.height / std::max(1.0f, box.h)};
}

SDL_FPoint Loop::toOutput(int x, int y) const {
    const SDL_Point w = platform_.windowSize();
    const SDL_Point o = platform_.outputSize();
    const SDL_Rect box = platform_.view();
    return {static_cast<float>(x) * static_cast<float>(o.x) / static_cast<float>(std::max(1, w.x)) -
                static_cast<float>(box.x),
            static_cast<float>(y) * static_cast<float>(o.y) / static_cast<float>(std::max(1, w.y)) -
                static_cast<float>(box.y)};
}

SDL_Point Loop::viewOutputSize() const {
    const SDL_Rect box = platform_.view();
    return {box.w, box.h};
}

bool Loop::inView(int x, int y) const {
    const SDL_FRect box = platform_.viewInWindow();
    const SDL_FPoint p{static_cast<float>(x), static_cast<float>(y)};
    return p.x >= box.x && p.y >= box.y && p.x < box.x + box.w && p.y < box.y + box.h;
}

void Loop::enterBackground() {
    if (lifecycle_.enterBackground() && observer_) {
        observer_->enteredBackground();
    }
}

void Loop::enterForeground() {
    if (lifecycle_.enterForeground() && observer_) {
        observer_->enteredForeground();
    }
}

// A touch belongs to whoever was on top when it began: the overlay or the game.
bool Loop::press(int x, int y) {
    if (gameTouch_ || overlayTouch_ || !inView(x, y)) {
        return false; // one touch at a time; the letterbox is nobody's
    }
    if (host_.mousePressed(toOutput(x, y), viewOutputSize())) {
        overlayTouch_ = true;
        return true;
    }
    gameTouch_ = true;
    const Vec2 p = toView(x, y);
    director().events().queueTouchBegan(p);
    if (observer_) {
        observer_->touchBegan(p);
    }
    return true;
}

void Loop::drag(int x, int y) {
    if (!gameTouch_) {
        return;
    }
    const Vec2 p = toView(x, y);
    director().events().queueTouchMoved(p);
    if (observer_) {
        observer_->touchMoved(p);
    }
}

void Loop::release(int x, int y) {
    if (overlayTouch_) {
        overlayTouch_ = false;
        const std::uint64_t rewards = host_.rewardsCompleted();
        host_.mouseReleased(toOutput(x, y), viewOutputSize());
        if (observer_ && host_.rewardsCompleted() != rewards) {
            observer_->rewardWatched();
        }
    } else if (gameTouch_) {
        gameTouch_ = false;
        const Vec2 p = toView(x, y);
        director().events().queueTouchEnded(p);
        if (observer_) {
            observer_->touchEnded(p);
        }
    }
}

void Loop::handleMouse(const SDL_Event& e) {
    // SDL also reports a finger as a mouse; the finger itself counts.
    if ((e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which) == SDL_TOUCH_MOUSEID) {
        return;
    }
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && finger_ == -1) {
            press(e.button.x, e.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if ((e.motion.state & SDL_BUTTON_LMASK) && finger_ == -1) {
            drag(e.motion.x, e.motion.y);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && finger_ == -1) {
            release(e.button.x, e.button.y);
        }
        break;
    default:
        break;
    }
}

void Loop::handleFinger(const SDL_Event& e) {
    const SDL_TouchFingerEvent& f = e.tfinger;
    if (f.touchId == SDL_MOUSE_TOUCHID) {
        return; // a mouse reported as a finger: the mouse itself counts
    }
    // Finger positions are fractions of the window.
    const SDL_Point w = platform_.windowSize();
    const int x = static_cast<int>(std::lround(f.x * static_cast<float>(w.x)));
    const int y = static_cast<int>(std::lround(f.y * static_cast<float>(w.y)));
    switch (e.type) {
    case SDL_FINGERDOWN:
        if (finger_ == -1 && press(x, y)) {
            finger_ = f.fingerId;
        }
        break;
    case SDL_FINGERMOTION:
        if (f.fingerId == finger_) {
            drag(x, y);
        }
        break;
    case SDL_FINGERUP:
        if (f.fingerId == finger_) {
            finger_ = -1;
            release(x, y);
        }
        break;
    default:
        break;
    }
}

void Loop::handle(const SDL_Event& e, bool scripted) {
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        quit_ = true;
        return;
    case SDL_APP_WILLENTERBACKGROUND:
        // The phone's app leaves the screen: its surface goes with it.
        surfaceGone_ = true;
        enterBackground();
        return;
    case SDL_APP_DIDENTERFOREGROUND:
        surfaceGone_ = false;
        enterForeground();
        return;
    // A lost device took every texture with the old context; a system short
    // of memory (a phone's onLowMemory) asks for memory back, and textures
    // are the bulk of what the game holds. Either way pictures and labels
    // go, and are made again as they are next drawn.
    case SDL_RENDER_DEVICE_RESET:
    case SDL_APP_LOWMEMORY:
        platform_.sceneRenderer().dropTextures();
        return;
    case SDL_RENDER_TARGETS_RESET:
        return; // nothing is drawn into target textures; the next frame draws all
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        if (!scripted) {
            handleFinger(e);
        }
        return;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            placeView();
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // On a phone the focus goes to a dialog or the share chooser in
            // front of the game, which keeps running under it; only the app
            // being sent away is the background there.
            if (scripted || platform_.front() == Front::Device) {
                return;
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                enterBackground();
            } else {
                enterForeground();
            }
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!scripted) {
                enterBackground();
            }
            return;
        case SDL_WINDOWEVENT_RESTORED:
            if (!scripted) {
                enterForeground();
            }
            return;
        default:
            return;
        }
    default:
        break;
    }
    if (scripted) {
        return;
    }
    if (e.type == SDL_KEYUP && !e.key.repeat) {
        const SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) {
            if (!host_.backPressed()) {
                director().events().queueKeyReleased(KeyCode::Back);
                if (observer_) {
                    observer_->backKey();
                }
            }
        }
        return;
    }
    handleMouse(e);
}

void Loop::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        handle(e, false);
    }
}

void Loop::waitForTick() {
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const auto interval = static_cast<Uint64>(static_cast<double>(freq) * clock_.interval());
    Uint64 now = SDL_GetPerformanceCounter();
    if (nextTick_ == 0 || now > nextTick_ + 4 * interval) {
        nextTick_ = now; // first frame, or far behind: start afresh
    }
    while (now < nextTick_) {
        // Sleep most of the wait; the last millisecond is polled for accuracy.
        const Uint64 ms = (nextTick_ - now) * 1000 / freq;
        SDL_Delay(ms > 1 ? static_cast<Uint32>(ms - 1) : 0);
        now = SDL_GetPerformanceCounter();
    }
    nextTick_ += interval;
}

void Loop::resize(int width, int height) {
    SDL_SetWindowSize(platform_.window(), width, height);
    // A window system may take a moment to apply it; its event follows.
    for (int tries = 0; tries < 100; ++tries) {
        const SDL_Point w = platform_.windowSize();
        if (w.x == width && w.y == height) {
            break;
        }
        SDL_Delay(10);
        SDL_PumpEvents();
    }
    placeView();
}

void Loop::redraw(bool present) {
    director().drawFrame();
    host_.draw(platform_.renderer(), &platform_.fonts());
    if (present) {
        platform_.sceneRenderer().present();
    }
}

bool Loop::screenshot(const std::filesystem::path& file) {
    redraw(false);
    const bool ok = platform_.screenshot(file);
    platform_.sceneRenderer().present();
    return ok;
}

void Loop::finishFrame(bool sceneDrawn) {
    if (!sceneDrawn) {
        // The loop is stopped (background) or nothing ran: show the frame as it stands.
        redraw(true);
        return;
    }
    host_.draw(platform_.renderer(), &platform_.fonts());
    platform_.sceneRenderer().present();
}

bool Loop::scriptFrame(bool paced) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        handle(e, true);
    }
    if (quit_) {
        return false;
    }
    if (paced) {
        waitForTick();
    }
    placeView();
    const double dt = clock_.interval();
    host_.update(dt);
    // Unpaced offscreen runs are watched by nobody: frames are drawn only
    // when a screenshot asks for one, which makes them several times faster.
    const bool show = paced || !platform_.offscreen();
    platform_.sceneRenderer().setSkipping(!show);
    const bool ran = director().stepFrame(dt);
    platform_.sceneRenderer().setSkipping(false);
    if (show) {
        finishFrame(ran && director().runningScene());
    }
    return ran;
}

void Loop::run() {
    lastTick_ = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!quitting()) {
        SDL_Event e;
        if (lifecycle_.inBackground()) {
            // Nothing advances in the background: wait for the window instead of spinning.
            if (SDL_WaitEventTimeout(&e, 50)) {
                handle(e, false);
            }
        }
        pumpEvents();
        if (quitting()) {
            break;
        }
        if (surfaceGone_) {
            // Nothing may be drawn until the phone's app is back; its time
            // meanwhile is not the game's.
            SDL_Event next;
            if (SDL_WaitEventTimeout(&next, 100)) {
                handle(next, false);
            }
            lastTick_ = SDL_GetPerformanceCounter();
            nextTick_ = 0;
            continue;
        }
        waitForTick();
        placeView();
        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = static_cast<double>(now - lastTick_) / freq;
        lastTick_ = now;
        host_.update(elapsed);
        bool drawn = false;
        for (int steps = clock_.advance(elapsed); steps > 0; --steps) {
            // Catching up after a slow frame: only the last step is drawn, so
            // slow drawing cannot make the loop fall further behind.
            platform_.sceneRenderer().setSkipping(steps != 1);
            drawn = director().stepFrame(clock_.interval()) && director().runningScene() && steps == 1;
        }
        platform_.sceneRenderer().setSkipping(false);
        finishFrame(drawn);
    }
}

} // namespace eng::sdl
