/*
 * Drives the game through SDL, either live with run() or one frame at a time with scriptFrame().
 * Both take in events, update the host, step the director and then draw the host's overlay over
 * the scene before presenting. Mouse and key input goes to the overlay first and otherwise to the
 * director's event queue, with the observer told of what the game receives. The touch flags,
 * background_ and the tick times carry over from one frame to the next.
 */
#include "sdl/Loop.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "sdl/DesktopHost.h"
#include "sdl/Platform.h"

#include <algorithm>

namespace eng::sdl {

Loop::~Loop() = default;

Loop::Loop(Platform& platform, DesktopHost& host)
    : platform_(platform), host_(host), clock_(director().animationInterval()) {
    if (View* view = director().view()) {
        const SDL_Point w = platform_.windowSize();
        view->setFrameSize(Size{static_cast<float>(w.x), static_cast<float>(w.y)});
    }
}

bool Loop::quitting() const {
    return quit_ || host_.quitRequested();
}

// Scales window coordinates to the view's frame size: in a window 600 wide with a frame 1200 wide,
// x = 150 becomes 300. The y axis is not flipped here. max(1, ...) avoids a division by zero for a
// window without size.
Vec2 Loop::toView(int x, int y) const {
    const SDL_Point w = platform_.windowSize();
    const View* view = director().view();
    const Size frame = view ? view->frameSize() : Size{static_cast<float>(w.x), static_cast<float>(w.y)};
    return {static_cast<float>(x) * frame.width / static_cast<float>(std::max(1, w.x)),
            static_cast<float>(y) * frame.height / static_cast<float>(std::max(1, w.y))};
}

// The overlay is drawn in output pixels, which can outnumber window units on dense displays: with
// an 800 x 600 window and a 1600 x 1200 output, (100, 50) becomes (200, 100).
SDL_FPoint Loop::toOutput(int x, int y) const {
    const SDL_Point w = platform_.windowSize();
    const SDL_Point o = platform_.outputSize();
    return {static_cast<float>(x) * static_cast<float>(o.x) / static_cast<float>(std::max(1, w.x)),
            static_cast<float>(y) * static_cast<float>(o.y) / static_cast<float>(std::max(1, w.y))};
}

// Minimizing a window can bring both a minimized and a focus-lost event; the flag makes sure the
// application and the observer hear of it once.
void Loop::enterBackground() {
    if (background_) {
        return;
    }
    background_ = true;
    if (Application* app = Application::instance()) {
        app->onEnterBackground();
    }
    if (observer_) {
        observer_->enteredBackground();
    }
}

void Loop::enterForeground() {
    if (!background_) {
        return;
    }
    background_ = false;
    if (Application* app = Application::instance()) {
        app->onEnterForeground();
    }
    if (observer_) {
        observer_->enteredForeground();
    }
}

void Loop::handleMouse(const SDL_Event& e) {
    auto& events = director().events();
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // One touch at a time: a further press is ignored until the left button's release clears
        // the flag.
        if (e.button.button != SDL_BUTTON_LEFT || gameTouch_ || overlayTouch_) {
            return;
        }
        // A touch belongs to whoever was on top when it began.
        if (host_.mousePressed(toOutput(e.button.x, e.button.y), platform_.outputSize())) {
            overlayTouch_ = true;
        } else {
            gameTouch_ = true;
            const Vec2 p = toView(e.button.x, e.button.y);
            events.queueTouchBegan(p);
            if (observer_) {
                observer_->touchBegan(p);
            }
        }
        break;
    case SDL_MOUSEMOTION:
        // Moves during an overlay touch are dropped, so the game gets no move without a began
        // before it.
        if (gameTouch_ && (e.motion.state & SDL_BUTTON_LMASK)) {
            const Vec2 p = toView(e.motion.x, e.motion.y);
            events.queueTouchMoved(p);
            if (observer_) {
                observer_->touchMoved(p);
            }
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) {
            return;
        }
        // The release goes to the side that took the press, even if the overlay has appeared or
        // closed in between. A release with no press on record does nothing.
        if (overlayTouch_) {
            overlayTouch_ = false;
            // Read before the release is passed on, because the release itself may complete a
            // reward; a changed count afterwards is what tells the observer.
            const std::uint64_t rewards = host_.rewardsCompleted();
            host_.mouseReleased(toOutput(e.button.x, e.button.y), platform_.outputSize());
            if (observer_ && host_.rewardsCompleted() != rewards) {
                observer_->rewardWatched();
            }
        } else if (gameTouch_) {
            gameTouch_ = false;
            const Vec2 p = toView(e.button.x, e.button.y);
            events.queueTouchEnded(p);
            if (observer_) {
                observer_->touchEnded(p);
            }
        }
        break;
    default:
        break;
    }
}

// With scripted set, quitting and resizing still take effect, but focus changes, keys and the
// mouse are ignored, so that a person at the window cannot disturb the script.
void Loop::handle(const SDL_Event& e, bool scripted) {
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        return;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (View* view = director().view()) {
                view->setFrameSize(
                    Size{static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)});
            }
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!scripted) {
                enterBackground();
            }
            return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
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
            // The overlay may use up the back key; the game and the observer hear of it only when
            // it does not.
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
    // At 60 ticks a second four intervals are about 67 ms. A loop 50 ms late keeps its schedule
    // and skips waiting until it has caught up; one 100 ms late drops the backlog.
    if (nextTick_ == 0 || now > nextTick_ + 4 * interval) {
        nextTick_ = now; // first frame, or far behind: start afresh
    }
    while (now < nextTick_) {
        // Sleep most of the wait; the last millisecond is polled for accuracy.
        const Uint64 ms = (nextTick_ - now) * 1000 / freq;
        // With 10.4 ms left, ms is 10 and the sleep 9, since SDL_Delay may oversleep; at 1 ms or
        // less the delay is 0 and the loop polls.
        SDL_Delay(ms > 1 ? static_cast<Uint32>(ms - 1) : 0);
        now = SDL_GetPerformanceCounter();
    }
    // Counted from the schedule, not from now, so small delays do not add up to a slower rate.
    nextTick_ += interval;
}

// Draws the current state without stepping the game. With present false the frame stays in the
// back buffer, for screenshot() to read.
void Loop::redraw(bool present) {
    if (const Scene* scene = director().runningScene()) {
        platform_.sceneRenderer().drawScene(*scene);
    } else {
        SDL_SetRenderDrawColor(platform_.renderer(), 0, 0, 0, 255);
        SDL_RenderClear(platform_.renderer());
    }
    host_.draw(platform_.renderer(), &platform_.fonts());
    if (present) {
        SDL_RenderPresent(platform_.renderer());
    }
}

bool Loop::screenshot(const std::filesystem::path& file) {
    redraw(false);
    const bool ok = platform_.screenshot(file);
    // Presented only after the picture is read: SDL does not keep the back buffer's contents valid
    // past a present.
    SDL_RenderPresent(platform_.renderer());
    return ok;
}

void Loop::finishFrame(bool sceneDrawn) {
    if (!sceneDrawn) {
        // The loop is stopped (background) or nothing ran: show the frame as it stands.
        redraw(true);
        return;
    }
    host_.draw(platform_.renderer(), &platform_.fonts());
    SDL_RenderPresent(platform_.renderer());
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
    // Each scripted frame advances by the same fixed interval, however long it really took, so
    // game time depends on the number of frames alone.
    const double dt = clock_.interval();
    host_.update(dt);
    // Unpaced offscreen runs are watched by nobody: frames are drawn only
    // when a screenshot asks for one, which makes them several times faster.
    const bool show = paced || !platform_.offscreen();
    platform_.sceneRenderer().setSkipping(!show);
    const bool ran = director().stepFrame(dt);
    // Reset at once, because drawScene returns without drawing while skipping is set and a later
    // screenshot() would get no scene.
    platform_.sceneRenderer().setSkipping(false);
    if (show) {
        finishFrame(ran && director().runningScene());
    }
    return ran;
}

void Loop::run() {
    // Makes the first elapsed time count from here and not from an older tick.
    lastTick_ = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!quitting()) {
        SDL_Event e;
        if (background_) {
            // Nothing advances in the background: wait for the window instead of spinning.
            if (SDL_WaitEventTimeout(&e, 50)) {
                handle(e, false);
            }
        }
        pumpEvents();
        if (quitting()) {
            break;
        }
        waitForTick();
        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = static_cast<double>(now - lastTick_) / freq;
        lastTick_ = now;
        // The host gets the real elapsed time once per pass, while the game below moves in fixed
        // steps, possibly none.
        host_.update(elapsed);
        bool drawn = false;
        for (int steps = clock_.advance(elapsed); steps > 0; --steps) {
            // Catching up after a slow frame: only the last step is drawn, so
            // slow drawing cannot make the loop fall further behind.
            platform_.sceneRenderer().setSkipping(steps != 1);
            // stepFrame must stay first in the condition: behind the other tests it would not run
            // for every step. With three steps due, the passes for 3 and 2 are skipped in drawing
            // and the one for 1 is drawn. With none due, drawn stays false and finishFrame redraws
            // the scene as it stands.
            drawn = director().stepFrame(clock_.interval()) && director().runningScene() && steps == 1;
        }
        platform_.sceneRenderer().setSkipping(false);
        finishFrame(drawn);
    }
}

} // namespace eng::sdl
