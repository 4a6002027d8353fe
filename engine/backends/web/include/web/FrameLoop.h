// The page's frame loop: the browser's animation frames drive the game.
//
// The engine always sees frames of exactly one interval (1/60 s): the real
// time between animation frames is handed out in such steps by a
// FrameClock, so a 120 Hz display runs a frame every other animation frame
// and a stall does not make the game race to catch up. Before the frames of
// an animation frame, the host's queued callbacks are made; after them, the
// persistent folder is written back if the store changed.
//
// A hidden tab (another tab in front, the window minimised, a phone's
// browser sent away) is the app going to the background: the application's
// background hook, once, and the persistent folder written back; visible
// again, the foreground hook, once, and the time spent hidden does not
// count. The browser sends no animation frames to a hidden tab; should it
// send some, they run no frame. The first frame the animation frames run is
// marked on the page's timeline ("glimmerfall-first-frame").
#pragma once

#include "engine/Director.h"
#include "engine/Lifecycle.h"

namespace eng::web {

class JsHost;
class PersistentFolder;
class WebRenderer;

class FrameLoop {
  public:
    // host, folder and renderer outlive the loop; folder and renderer may
    // be null.
    FrameLoop(JsHost& host, PersistentFolder* folder, WebRenderer* renderer = nullptr);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Starts the animation frames and listens to the page's visibility.
    void start();

    // One engine frame of one interval, as an animation frame runs it (the
    // queued callbacks first); false when the game's loop is stopped.
    // Scripted runs call it directly.
    bool frame();
    // Before and after frames run outside the animation frames (a script):
    // they are not drawn; afterwards the last is, the store is written back,
    // and the time they took is not handed out again.
    void beforeScriptedFrames();
    void afterScriptedFrames();
    // Stops the animation frames for good (the game was left).
    void stop() { stopped_ = true; }

    void enterBackground();
    void enterForeground();
    bool inBackground() const { return lifecycle_.inBackground(); }

    // Animation frame callback (the browser's time, in milliseconds).
    bool animationFrame(double timeMs);

  private:
    void afterFrames();
    void markFirstDrawnFrame();

    JsHost& host_;
    PersistentFolder* folder_;
    WebRenderer* renderer_;
    FrameClock clock_;
    double lastMs_ = -1.0;
    Lifecycle lifecycle_;
    bool started_ = false;
    bool stopped_ = false;
    bool firstFrameMarked_ = false;
};

} // namespace eng::web
