// The director: the running scene, the frame loop and the design space.
//
// A frame: queued input is delivered; actions advance; scheduled callbacks
// run (in scheduling order); a pending scene replacement takes effect; the
// frame is drawn; nodes removed during the frame are destroyed.
#pragma once

#include "engine/Geometry.h"
#include "engine/Input.h"
#include "engine/Layer.h"
#include "engine/Scheduler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Painter;
class Renderer;

enum class ResolutionPolicy { ExactFit };

// The rendering view: a name and the size of the device frame in pixels.
class View {
  public:
    explicit View(std::string name, Size frameSize = {768.0f, 1024.0f})
        : name_(std::move(name)), frame_(frameSize) {}
    static std::unique_ptr<View> create(std::string name) { return std::make_unique<View>(std::move(name)); }
    const std::string& name() const { return name_; }
    Size frameSize() const { return frame_; }
    void setFrameSize(Size s) { frame_ = s; }

  private:
    std::string name_;
    Size frame_;
};

class Director {
  public:
    static Director& get();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    View* view() const { return view_.get(); }
    void setView(std::unique_ptr<View> view) { view_ = std::move(view); }

    // Exact fit: the visible size is the design size whatever the frame.
    void setDesignResolution(float width, float height, ResolutionPolicy policy);
    Size designSize() const { return design_; }
    Size visibleSize() const { return design_; }
    Vec2 visibleOrigin() const { return {}; }
    // View point (origin top left, y down, frame pixels) to engine point and back.
    Vec2 viewToEngine(Vec2 viewPoint) const;
    Vec2 engineToView(Vec2 enginePoint) const;

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double animationInterval() const { return interval_; }
    void setDisplayStats(bool on) { stats_ = on; }
    bool displayStats() const { return stats_; }

    // The frame loop: stopped, no frame, action or callback advances.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // Makes scene the running scene at once (the first scene).
    void runWithScene(std::unique_ptr<Scene> scene);
    // Takes effect at the end of the frame; a later request in the same
    // frame wins. Outside a frame it takes effect at the end of the next one.
    void replaceScene(std::unique_ptr<Scene> scene);
    Scene* runningScene() const { return running_.get(); }

    // Runs one frame of dt seconds if the loop is not stopped; returns
    // whether a frame ran.
    bool stepFrame(double dt);
    bool inFrame() const { return inFrame_; }
    std::uint64_t frameCount() const { return frames_; }
    double totalTime() const { return time_; }

    EventDispatcher& events() { return events_; }
    Scheduler& scheduler() { return scheduler_; }
    // The runtime's renderer (RuntimeDef::renderer); never null.
    Renderer* renderer() const { return renderer_; }
    // What turns the running scene into the renderer's draw lists, with the
    // textures it made (engine/Painter.h); never null.
    Painter& painter() const { return *painter_; }
    // Draws the running scene (an empty frame without one) through the
    // renderer now, outside a frame: a frame shown again, a screenshot.
    void drawFrame();

    // Ends the running scene and returns the director to its initial state
    // (tests, shutdown).
    void reset();

  private:
    friend class Node;
    friend struct EngineState;
    // Not owned; null: a renderer that draws nothing. pictureBudget: what
    // its painters' pictures decoded from files may take (Painter.h).
    Director(Renderer* renderer, std::uint64_t pictureBudget);
    // Destruction deferred to the end of the running frame.
    void defer(std::unique_ptr<Node> node);
    // Nodes with actions, stepped in the order they got their first action.
    void addActor(Node* node);
    void removeActor(Node* node);
    // Not owned; null installs a renderer that draws nothing.
    void setRenderer(Renderer* r);
    void enterScene(std::unique_ptr<Scene> scene);
    void compactActors();

    std::unique_ptr<View> view_;
    Size design_{768.0f, 1024.0f};
    double interval_ = 1.0 / 60.0;
    bool stats_ = false;
    bool animating_ = true;
    bool inFrame_ = false;
    std::uint64_t frames_ = 0;
    double time_ = 0.0;
    std::unique_ptr<Scene> running_;
    std::unique_ptr<Scene> pending_;
    std::vector<std::unique_ptr<Node>> graveyard_;
    std::vector<Node*> actors_;
    bool actorsHaveGaps_ = false;
    EventDispatcher events_;
    Scheduler scheduler_;
    Renderer* renderer_;
    std::uint64_t pictureBudget_;
    std::unique_ptr<Painter> painter_;
};

inline Director& director() {
    return Director::get();
}

// Fixed-step clock for headless runs: every tick is one interval.
// Real-time clock for the player: accumulates wall time and hands out whole
// steps of the interval, so the engine always sees 1/60 s frames.
class FrameClock {
  public:
    explicit FrameClock(double interval = 1.0 / 60.0) : interval_(interval) {}
    // Adds real elapsed seconds; returns how many frames are due (at most maxSteps).
    int advance(double realSeconds, int maxSteps = 4);
    double interval() const { return interval_; }

  private:
    double interval_;
    double pending_ = 0.0;
};

} // namespace eng
