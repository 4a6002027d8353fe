#include "web/FrameLoop.h"

#include "web/JsHost.h"
#include "web/PersistentFolder.h"
#include "web/WebRenderer.h"

#include <emscripten.h>
#include <emscripten/html5.h>

namespace eng::web {
namespace {

EM_BOOL onAnimationFrame(double timeMs, void* loop) {
    return static_cast<FrameLoop*>(loop)->animationFrame(timeMs) ? EM_TRUE : EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* loop) {
    auto* self = static_cast<FrameLoop*>(loop);
    if (e->hidden) {
        self->enterBackground();
    } else {
        self->enterForeground();
    }
    return EM_FALSE;
}

// clang-format off
EM_JS(void, gf_mark_first_frame, (), {
    Module.gfWeb.firstFrame();
});
// clang-format on

// The longest real time one animation frame hands out: four frames.
constexpr int kMaxStepsPerAnimationFrame = 4;

} // namespace

FrameLoop::FrameLoop(JsHost& host, PersistentFolder* folder, WebRenderer* renderer)
    : host_(host), folder_(folder), renderer_(renderer) {}

FrameLoop::~FrameLoop() {
    if (started_) {
        emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    }
}

void FrameLoop::start() {
    if (started_) {
        return;
    }
    started_ = true;
    // The loop may be made before the runtime; it runs on the runtime's interval.
    clock_ = FrameClock(director().animationInterval());
    emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibility);
    EmscriptenVisibilityChangeEvent now{};
    if (emscripten_get_visibility_status(&now) == EMSCRIPTEN_RESULT_SUCCESS && now.hidden) {
        enterBackground();
    }
    emscripten_request_animation_frame_loop(onAnimationFrame, this);
}

bool FrameLoop::frame() {
    host_.deliverQueued();
    struct InFrame {
        JsHost& host;
        explicit InFrame(JsHost& h) : host(h) { host.setInFrame(true); }
        ~InFrame() { host.setInFrame(false); }
        InFrame(const InFrame&) = delete;
        InFrame& operator=(const InFrame&) = delete;
    } inFrame(host_);
    return director().stepFrame(clock_.interval());
}

void FrameLoop::afterFrames() {
    if (folder_) {
        folder_->afterFrames();
    }
}

void FrameLoop::markFirstDrawnFrame() {
    if (!firstFrameMarked_ && renderer_ && renderer_->framesWithContent() > 0) {
        firstFrameMarked_ = true;
        gf_mark_first_frame();
    }
}

void FrameLoop::beforeScriptedFrames() {
    if (renderer_) {
        renderer_->setSkipping(true);
    }
}

void FrameLoop::afterScriptedFrames() {
    if (renderer_) {
        renderer_->setSkipping(false);
        director().drawFrame();
        markFirstDrawnFrame();
    }
    afterFrames();
    lastMs_ = -1.0;
}

bool FrameLoop::animationFrame(double timeMs) {
    // The first animation frame, and the first after the tab was hidden,
    // only sets the clock.
    const double elapsed = lastMs_ < 0.0 ? 0.0 : (timeMs - lastMs_) / 1000.0;
    lastMs_ = timeMs;
    if (stopped_) {
        return false;
    }
    if (lifecycle_.inBackground()) {
        return true;
    }
    int steps = clock_.advance(elapsed, kMaxStepsPerAnimationFrame);
    if (steps == 0) {
        // Callbacks the page made come now, also when no frame is due.
        host_.deliverQueued();
    }
    for (; steps > 0; --steps) {
        if (renderer_) {
            renderer_->setSkipping(steps != 1);
        }
        frame();
    }
    if (renderer_) {
        renderer_->setSkipping(false);
    }
    markFirstDrawnFrame();
    afterFrames();
    return true;
}

void FrameLoop::enterBackground() {
    // A hidden tab may be closed without notice: what the game flushed
    // reaches IndexedDB too.
    if (lifecycle_.enterBackground() && folder_) {
        folder_->writeBack();
    }
}

void FrameLoop::enterForeground() {
    if (lifecycle_.enterForeground()) {
        lastMs_ = -1.0;
    }
}

} // namespace eng::web
