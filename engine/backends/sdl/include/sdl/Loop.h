// The desktop frame loop: window events in, engine frames out.
//
// The game's view keeps its shape in a window of any shape and follows its
// resizes and safe area (Platform::placeView), each frame: touches are
// mapped into the view's box, and one beginning on the letterbox is nobody's.
// The mouse is the touch screen (press, drag, release), and so is a real
// touch screen's first finger; Escape, Backspace and a phone's back key
// (AC_BACK) are the back key; losing the focus (on a desktop) or minimising
// the window is the app going to the background, and so is a phone's app
// being sent there (SDL_APP_WILLENTERBACKGROUND /
// SDL_APP_DIDENTERFOREGROUND), with no drawing until it is back: its surface
// is gone meanwhile. On a phone, losing the focus to a dialog is not leaving. When the renderer loses
// its textures (SDL_RENDER_DEVICE_RESET, e.g. a phone's GL context recreated
// with its surface), and when the system is short of memory (SDL_APP_LOWMEMORY,
// a phone's onLowMemory), every picture and label texture goes and is made
// again as it is next drawn. The engine always sees
// frames of exactly one interval; real time is handed out in such steps by a
// FrameClock.
#pragma once

#include "engine/Director.h"
#include "engine/Lifecycle.h"
#include "sdl/Handles.h"
#include "sdl/ScreenOverlay.h"

#include <filesystem>

namespace eng::sdl {

class Platform;

// Told what of the window's input reached the game, as it is handed on (a
// recorder of sessions). Touch points are view points, as queued.
class LoopObserver {
  public:
    virtual ~LoopObserver() = default;
    virtual void touchBegan(Vec2 viewPoint) = 0;
    virtual void touchMoved(Vec2 viewPoint) = 0;
    virtual void touchEnded(Vec2 viewPoint) = 0;
    virtual void backKey() = 0;
    virtual void enteredBackground() = 0;
    virtual void enteredForeground() = 0;
    // A rewarded video was watched to the end and the game's callback ran.
    virtual void rewardWatched() = 0;
};

class Loop {
  public:
    // The platform's renderer draws the engine's frames when the runtime
    // has it as its renderer (eng::RuntimeDef::renderer). The
    // overlay (the desktop host) is drawn over the game and takes input first.
    Loop(Platform& platform, ScreenOverlay& overlay);
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    // Runs at 60 frames per second of real time until the window is closed or
    // the exit dialog is answered "Yes".
    void run();

    // Handles the window events waiting, as run() does between frames.
    void pumpEvents();

    // Scripted runs: exactly one engine frame per call. The player's own
    // mouse and keys are left out (the script is the player); only closing
    // the window counts. Paced: waits for the frame's real time first.
    // Unpaced on the offscreen driver, frames are not drawn (screenshots draw
    // their own). Returns whether the engine ran a frame (not in the
    // background); see quitting() for a closed window.
    bool scriptFrame(bool paced);

    // Scripted runs: the window resized to width x height window units, as
    // a user resizes it; the view is placed in it at once.
    void resize(int width, int height);

    // Draws the frame as it stands (scene, banner, notice, overlay) without
    // running one; presents it when asked (a screenshot reads it first).
    void redraw(bool present = true);

    // Writes the current frame as a PNG (drawn afresh, then presented).
    bool screenshot(const std::filesystem::path& file);

    // The app's background and foreground hooks, each once per change.
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return lifecycle_.inBackground(); }
    // The phone's app is in the background: its surface may be gone.
    bool surfaceGone() const { return surfaceGone_; }

    bool quitting() const;

    // Not owned; null for none. Scripted frames leave the window's input
    // out, so it hears nothing of them.
    void setObserver(LoopObserver* observer) { observer_ = observer; }

  private:
    void handle(const SDL_Event& e, bool scripted);
    void handleMouse(const SDL_Event& e);
    void handleFinger(const SDL_Event& e);
    // One touch, from the mouse or a finger, in window pixels. press() is
    // false when a touch is already down.
    bool press(int x, int y);
    void drag(int x, int y);
    void release(int x, int y);
    // Places the game's view in the window as it is now (its size, its safe
    // area); the view's frame is the box's size in window coordinates.
    void placeView();
    // Window coordinates to view coordinates (frame pixels) and to output
    // pixels of the view's box, whose size viewOutputSize() is.
    Vec2 toView(int x, int y) const;
    SDL_FPoint toOutput(int x, int y) const;
    SDL_Point viewOutputSize() const;
    bool inView(int x, int y) const;
    void finishFrame(bool sceneDrawn);
    void waitForTick();

    Platform& platform_;
    ScreenOverlay& host_;
    FrameClock clock_;
    Uint64 lastTick_ = 0;
    Uint64 nextTick_ = 0;
    bool quit_ = false;
    Lifecycle lifecycle_;
    bool gameTouch_ = false;
    bool overlayTouch_ = false;
    LoopObserver* observer_ = nullptr;
    bool surfaceGone_ = false;
    // The finger whose touch the game (or the overlay) has; -1: none. A
    // second finger is not the game's: it plays with one touch at a time.
    SDL_FingerID finger_ = -1;
};

} // namespace eng::sdl
