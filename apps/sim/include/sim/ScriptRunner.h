// Plays a parsed script against the running application: frames, touches,
// keys and host events, as a device would deliver them.
#pragma once

#include "sim/Script.h"

#include <cstdint>
#include <engine/Geometry.h>
#include <functional>
#include <stdexcept>

namespace sim {

class ScriptRecorder;
class TraceWriter;

// A command that could not be carried out (the runner exits with status 1).
class RunError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct RunnerHooks {
    // Runs one frame of 1/60 s and says whether it ran (no frame runs while
    // the frame loop is stopped). Default: the director's fixed step. The
    // desktop player adds its drawing and event pumping here.
    std::function<bool()> stepFrame;
    // The host's rewarded-video report; must return only once the callback
    // has returned. Required by "reward".
    std::function<void()> reward;
    // Commands added to the parser (Op::Custom). Throw RunError to fail.
    std::function<void(const Command&)> custom;
    // When set, every touch, key and host event played is recorded (not
    // owned; it must outlive the runner).
    ScriptRecorder* recorder = nullptr;
};

class ScriptRunner {
  public:
    // trace may be null; when given, its clock follows the frames run, and
    // it is flushed after every frame and command: a trace that cannot be
    // written is a RunError there.
    explicit ScriptRunner(RunnerHooks hooks, TraceWriter* trace = nullptr);

    // Every command in order, then finish().
    void run(const Script& script);
    void execute(const Command& cmd);
    // Input queued and not yet delivered gets one more frame, so it reaches
    // the game inside a frame as any other input does.
    void finish();
    void runFrames(std::uint64_t n);

    bool touchDown() const { return down_; }

  private:
    void frame();
    void flushTrace();
    void down(eng::Vec2 p);
    void move(eng::Vec2 p);
    void up(eng::Vec2 p);
    void line(const Command& cmd, bool withTouch);

    RunnerHooks hooks_;
    TraceWriter* trace_;
    bool down_ = false;
    eng::Vec2 last_;
    bool inputPending_ = false;
};

} // namespace sim
