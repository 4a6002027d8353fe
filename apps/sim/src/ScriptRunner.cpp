#include "sim/ScriptRunner.h"

#include "sim/Recorder.h"
#include "sim/StateDump.h"
#include "sim/StopSignals.h"
#include "sim/TraceWriter.h"

#include <engine/Application.h>
#include <engine/Director.h>
#include <engine/Settings.h>

namespace sim {

ScriptRunner::ScriptRunner(RunnerHooks hooks, TraceWriter* trace) : hooks_(std::move(hooks)), trace_(trace) {
    if (!hooks_.stepFrame) {
        hooks_.stepFrame = [] { return eng::director().stepFrame(kFrameSeconds); };
    }
}

void ScriptRunner::run(const Script& script) {
    script.forEach([this](const Command& cmd) { execute(cmd); });
    finish();
}

void ScriptRunner::frame() {
    StopSignals::check();
    auto& director = eng::director();
    if (trace_) {
        trace_->setFrame(director.frameCount() + 1);
    }
    const bool ran = hooks_.stepFrame();
    if (trace_) {
        // Events between frames carry the time of the last frame that ran.
        trace_->setFrame(director.frameCount());
        flushTrace();
    }
    if (ran) {
        inputPending_ = false;
    }
}

void ScriptRunner::runFrames(std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) {
        frame();
    }
}

void ScriptRunner::finish() {
    if (inputPending_) {
        frame();
    }
}

void ScriptRunner::down(eng::Vec2 p) {
    auto& events = eng::director().events();
    if (down_) {
        // One touch at a time: the old one ends where it last was.
        events.queueTouchEnded(eng::director().engineToView(last_));
    }
    events.queueTouchBegan(eng::director().engineToView(p));
    if (hooks_.recorder) {
        hooks_.recorder->down(p);
    }
    down_ = true;
    last_ = p;
    inputPending_ = true;
}

void ScriptRunner::move(eng::Vec2 p) {
    eng::director().events().queueTouchMoved(eng::director().engineToView(p));
    if (hooks_.recorder) {
        hooks_.recorder->move(p);
    }
    last_ = p;
    inputPending_ = true;
}

void ScriptRunner::up(eng::Vec2 p) {
    eng::director().events().queueTouchEnded(eng::director().engineToView(p));
    if (hooks_.recorder) {
        hooks_.recorder->up(p);
    }
    down_ = false;
    last_ = p;
    inputPending_ = true;
}

void ScriptRunner::line(const Command& cmd, bool withTouch) {
    const eng::Vec2 from{static_cast<float>(cmd.args[0]), static_cast<float>(cmd.args[1])};
    const eng::Vec2 to{static_cast<float>(cmd.args[2]), static_cast<float>(cmd.args[3])};
    const std::uint64_t n = cmd.frames;
    if (withTouch) {
        down(from);
    }
    // The way between: the script's start point as read (a double) plus the
    // fraction t of the float distance, rounded to float once. Spelled out
    // so that every compiler and CPU computes the same points: GCC 12's
    // x86-64 vectoriser computed the earlier `from.x + (to.x - from.x) * t`
    // from the unrounded start point, other builds from the float one, and
    // the golden traces were recorded the x86-64 way.
    const double dx = static_cast<double>(to.x - from.x);
    const double dy = static_cast<double>(to.y - from.y);
    for (std::uint64_t i = 1; i <= n; ++i) {
        // The last point is the goal itself, not a sum of rounded steps.
        const double t = static_cast<double>(i) / static_cast<double>(n);
        const eng::Vec2 p = i == n ? to
                                   : eng::Vec2{static_cast<float>(cmd.args[0] + dx * t),
                                               static_cast<float>(cmd.args[1] + dy * t)};
        move(p);
        frame();
    }
    if (withTouch) {
        up(to);
    }
}

void ScriptRunner::execute(const Command& cmd) {
    StopSignals::check();
    auto point = [&] { return eng::Vec2{static_cast<float>(cmd.args[0]), static_cast<float>(cmd.args[1])}; };
    auto fail = [&](const std::string& msg) {
        throw RunError(cmd.file + ":" + std::to_string(cmd.line) + ": " + cmd.name + ": " + msg);
    };
    switch (cmd.op) {
    case Op::Wait:
    case Op::Frames:
        runFrames(cmd.frames);
        break;
    case Op::Down:
        down(point());
        break;
    case Op::Move:
        move(point());
        break;
    case Op::Up:
        up(point());
        break;
    case Op::Tap:
        down(point());
        up(point());
        break;
    case Op::Drag:
        line(cmd, true);
        break;
    case Op::Glide:
        line(cmd, false);
        break;
    case Op::Back:
        eng::director().events().queueKeyReleased(eng::KeyCode::Back);
        if (hooks_.recorder) {
            hooks_.recorder->back();
        }
        inputPending_ = true;
        break;
    case Op::Reward:
        if (!hooks_.reward) {
            fail("no host to report the video");
        }
        hooks_.reward();
        if (hooks_.recorder) {
            hooks_.recorder->reward();
        }
        break;
    case Op::Background:
    case Op::Foreground: {
        eng::Application* app = eng::Application::instance();
        if (!app) {
            fail("no application is running");
        }
        if (cmd.op == Op::Background) {
            app->onEnterBackground();
            // An app in the background may be killed without notice.
            eng::settings().commit();
            if (hooks_.recorder) {
                hooks_.recorder->background();
            }
        } else {
            app->onEnterForeground();
            if (hooks_.recorder) {
                hooks_.recorder->foreground();
            }
        }
        break;
    }
    case Op::Dump:
        try {
            writeDump(cmd.path);
        } catch (const std::exception& e) {
            fail(e.what());
        }
        break;
    case Op::Custom:
        if (!hooks_.custom) {
            fail("no handler for this command");
        }
        hooks_.custom(cmd);
        break;
    }
    if (trace_) {
        flushTrace();
    }
}

void ScriptRunner::flushTrace() {
    // Each frame's lines reach the file by its end, so a trace that can no
    // longer be written (a full disk) stops the run there instead of
    // playing on unrecorded to the script's end.
    if (!trace_->flush()) {
        // A stop signal breaks off a write blocked on a pipe: that is the stop.
        StopSignals::check();
        throw RunError(trace_->failureMessage() + "; the run stopped at " + formatTime(trace_->frame()) +
                       " s");
    }
}

} // namespace sim
