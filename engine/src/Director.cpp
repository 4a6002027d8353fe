#include "engine/Director.h"

#include "EngineState.h"
#include "KnownStep.h"
#include "engine/Painter.h"
#include "engine/Renderer.h"
#include "engine/Settings.h"
#include "engine/Trace.h"

#include <algorithm>

namespace eng {
namespace {

// What draws when no renderer is installed (the headless runner, tests):
// it wants no frames, so no draw list is ever built.
class NoDrawing final : public Renderer {
  public:
    bool wantsFrames() const override { return false; }
    Size outputSize() const override { return {}; }
    std::optional<TextureInfo> createTexture(const Image&, std::string& error) override {
        error = "nothing is drawn";
        return std::nullopt;
    }
    std::optional<TextureInfo> createTexture(std::span<const std::uint8_t>, std::string& error) override {
        error = "nothing is drawn";
        return std::nullopt;
    }
    bool updateTexture(TextureId, const Image&) override { return false; }
    void destroyTexture(TextureId) override {}
    Size labelSize(const LabelText&) override { return {}; }
    void draw(const DrawList&) override {}
    void present() override {}
};

Renderer* noDrawing() {
    static NoDrawing renderer;
    return &renderer;
}

// The settings store's flushes during a frame reach the disk together when
// the frame ends, also when it ends by an exception.
struct StoreBatch {
    StoreBatch() { settings().beginBatch(); }
    ~StoreBatch() { settings().commit(); }
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;
};

} // namespace

Director::Director(Renderer* renderer, std::uint64_t pictureBudget)
    : renderer_(renderer ? renderer : noDrawing()), pictureBudget_(pictureBudget),
      painter_(std::make_unique<Painter>(*renderer_, pictureBudget_)) {}

Director& Director::get() {
    return state().director;
}

// The scene goes first, while the scheduler and the dispatcher its nodes
// unregister from still exist.
Director::~Director() {
    reset();
}

void Director::setDesignResolution(float width, float height, ResolutionPolicy) {
    if (width > 0 && height > 0) {
        design_ = {width, height};
    }
}

Vec2 Director::viewToEngine(Vec2 v) const {
    const Size frame = view_ ? view_->frameSize() : design_;
    // Exact fit: x and y stretch independently; the view's y runs down.
    const double x = static_cast<double>(v.x) * design_.width / frame.width;
    const double y = (static_cast<double>(frame.height) - v.y) * design_.height / frame.height;
    return {static_cast<float>(x), static_cast<float>(y)};
}

Vec2 Director::engineToView(Vec2 p) const {
    const Size frame = view_ ? view_->frameSize() : design_;
    const double x = static_cast<double>(p.x) * frame.width / design_.width;
    const double y =
        static_cast<double>(frame.height) - static_cast<double>(p.y) * frame.height / design_.height;
    return {static_cast<float>(x), static_cast<float>(y)};
}

void Director::enterScene(std::unique_ptr<Scene> scene) {
    if (running_) {
        running_->onExit();
        graveyard_.push_back(std::move(running_));
    }
    running_ = std::move(scene);
    running_->onEnter();
    trace::emit("scene", running_->traceName());
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) {
        return;
    }
    enterScene(std::move(scene));
    if (!inFrame_) {
        graveyard_.clear();
    }
}

void Director::replaceScene(std::unique_ptr<Scene> scene) {
    if (!scene) {
        return;
    }
    if (pending_) {
        // A later request in the same frame wins; the earlier scene never ran.
        graveyard_.push_back(std::move(pending_));
    }
    pending_ = std::move(scene);
}

void Director::defer(std::unique_ptr<Node> node) {
    if (inFrame_) {
        graveyard_.push_back(std::move(node));
    }
    // Outside a frame nothing can be running on it: it goes at once.
}

void Director::addActor(Node* node) {
    if (node->actorIndex == static_cast<std::size_t>(-1)) {
        node->actorIndex = actors_.size();
        actors_.push_back(node);
    }
}

void Director::removeActor(Node* node) {
    if (node->actorIndex != static_cast<std::size_t>(-1) && node->actorIndex < actors_.size() &&
        actors_[node->actorIndex] == node) {
        actors_[node->actorIndex] = nullptr;
        actorsHaveGaps_ = true;
    }
    node->actorIndex = static_cast<std::size_t>(-1);
}

void Director::compactActors() {
    std::size_t out = 0;
    for (Node* n : actors_) {
        if (n && n->hasActions()) {
            n->actorIndex = out;
            actors_[out++] = n;
        } else if (n) {
            n->actorIndex = static_cast<std::size_t>(-1);
        }
    }
    actors_.resize(out);
    actorsHaveGaps_ = false;
}

bool Director::stepFrame(double dt) {
    if (!animating_) {
        return false;
    }
    const StoreBatch storeBatch;
    inFrame_ = true;
    ++frames_;
    time_ += dt;

    events_.deliver(running_.get());

    {
        // Index loop: nodes that get their first action now join at the end
        // and wait for the next frame (their actions carry this frame's stamp).
        const std::size_t count = actors_.size();
        for (std::size_t i = 0; i < count; ++i) {
            // The walk is bound by memory latency on large fields (thousands
            // of bubbles): fetch nodes ahead, and the actions of those fetched
            // earlier (a node holds its first actions' addresses).
            if (i + 16 < count && actors_[i + 16]) {
                __builtin_prefetch(actors_[i + 16]);
            }
            if (i + 8 < count && actors_[i + 8]) {
                actors_[i + 8]->prefetchActions();
            }
            Node* n = actors_[i];
            // Only nodes of the running scene act; a node taken out earlier in
            // this phase stays alive until the frame ends, but no longer acts.
            if (n && n->isRunning()) {
                n->stepActions(
                    dt, frames_, [ n, dt ](Action & a) __attribute__((always_inline)) {
                        return detail::KnownStep::step(a, *n, dt);
                    });
                if (!n->hasActions()) {
                    actorsHaveGaps_ = true;
                }
            }
        }
        if (actorsHaveGaps_) {
            compactActors();
        }
    }

    scheduler_.tick(dt, frames_);

    if (pending_) {
        enterScene(std::move(pending_));
    }

    if (running_) {
        painter_->paint(running_.get());
    }

    inFrame_ = false;
    // Destroyed last, after everything that could still refer to them.
    while (!graveyard_.empty()) {
        auto dead = std::move(graveyard_);
        graveyard_.clear();
        dead.clear();
    }
    return true;
}

void Director::reset() {
    inFrame_ = false;
    pending_.reset();
    if (running_) {
        running_->onExit();
        running_.reset();
    }
    graveyard_.clear();
    scheduler_.clear();
    events_.reset();
    for (Node* n : actors_) {
        if (n) {
            n->actorIndex = static_cast<std::size_t>(-1);
        }
    }
    actors_.clear();
    actorsHaveGaps_ = false;
    view_.reset();
    design_ = {768.0f, 1024.0f};
    interval_ = 1.0 / 60.0;
    stats_ = false;
    animating_ = true;
    frames_ = 0;
    time_ = 0.0;
    setRenderer(nullptr);
}

void Director::setRenderer(Renderer* r) {
    // The old renderer's textures go with its painter, while it still lives.
    painter_.reset();
    renderer_ = r ? r : noDrawing();
    painter_ = std::make_unique<Painter>(*renderer_, pictureBudget_);
}

void Director::drawFrame() {
    painter_->paint(running_.get());
}

int FrameClock::advance(double realSeconds, int maxSteps) {
    pending_ += std::max(0.0, realSeconds);
    int steps = 0;
    while (pending_ >= interval_ - 1e-9 && steps < maxSteps) {
        pending_ -= interval_;
        ++steps;
    }
    if (steps == maxSteps && pending_ > interval_) {
        // Far behind (a stall, a debugger): drop the backlog instead of racing.
        pending_ = 0.0;
    }
    return steps;
}

} // namespace eng
