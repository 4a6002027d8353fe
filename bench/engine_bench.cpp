// The action phase on large fields of sprites, beside its limit.
//
// Every frame benchmark runs the engine's frame and, interleaved with it in
// the same iterations, the limit: a hand-written loop over flat arrays (one
// array per field) doing the same arithmetic as the engine's actions. At the
// end of each run the limit's values must equal the engine's bit for bit, or
// the benchmark fails. Reported beside the engine's time per frame:
//   limit_us   the limit's mean time per frame
//   x_limit    engine time / limit time, from the same run
//
// The fields: every sprite pulses for ever (scale to 1.1 over 0.5 s, back to
// 0.9 over 0.5 s, as the bubbles do); with "Moves", every sprite also runs a
// move that lasts the whole run. The sprites get their actions in 30 batches
// a frame apart, so that part ends spread over the frames as in the game.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <engine/Action.h>
#include <engine/Director.h>
#include <engine/Layer.h>
#include <engine/Sprite.h>
#include <numeric>
#include <random>
#include <vector>

using namespace eng;

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr int kBatches = 30;
constexpr float kPulseUp = 1.1f;
constexpr float kPulseDown = 0.9f;
constexpr double kPulseSeconds = 0.5;
// Longer than any run of a benchmark (an hour of frames).
constexpr double kMoveSeconds = 3600.0;
constexpr Vec2 kMoveBy{40.0f, 1300.0f};

Vec2 startPoint(int i) {
    return {static_cast<float>(i % 768), -100.0f};
}

// --- the limit --------------------------------------------------------------

// The arithmetic of scale-to and move-by, written out over flat arrays.
float lerp(float a, float b, double t) {
    return t == 1.0 ? b : static_cast<float>(a + (static_cast<double>(b) - a) * t);
}

class Limit {
  public:
    Limit(int count, bool moves) : moves_(moves) {
        const auto n = static_cast<std::size_t>(count);
        part_.assign(n, 0);
        elapsed_.assign(n, 0.0);
        fromX_.assign(n, 1.0f);
        fromY_.assign(n, 1.0f);
        scaleX_.assign(n, 1.0f);
        scaleY_.assign(n, 1.0f);
        if (moves) {
            moveElapsed_.assign(n, 0.0);
            posX_.resize(n);
            posY_.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                posX_[i] = startPoint(static_cast<int>(i)).x;
                posY_[i] = startPoint(static_cast<int>(i)).y;
            }
            startX_ = posX_;
            startY_ = posY_;
            prevX_ = posX_;
            prevY_ = posY_;
        }
    }

    // One frame for the first `active` sprites.
    void step(double dt, std::size_t active) {
        const double end = kPulseSeconds - kTimeTolerance;
        for (std::size_t i = 0; i < active; ++i) {
            double e = elapsed_[i] + dt;
            if (e >= end) {
                // The part ends on its exact value; the next one starts from
                // there with the time left over.
                const float v = part_[i] ? kPulseDown : kPulseUp;
                part_[i] ^= 1;
                fromX_[i] = v;
                fromY_[i] = v;
                e = std::max(0.0, e - kPulseSeconds);
            }
            const float goal = part_[i] ? kPulseDown : kPulseUp;
            const double t = e / kPulseSeconds;
            scaleX_[i] = lerp(fromX_[i], goal, t);
            scaleY_[i] = lerp(fromY_[i], goal, t);
            elapsed_[i] = e;
        }
        if (!moves_) {
            return;
        }
        for (std::size_t i = 0; i < active; ++i) {
            const double e = moveElapsed_[i] + dt;
            moveElapsed_[i] = e;
            const auto t = static_cast<float>(e / kMoveSeconds);
            // Moves stack: the path's start follows what others did since.
            startX_[i] += posX_[i] - prevX_[i];
            startY_[i] += posY_[i] - prevY_[i];
            posX_[i] = startX_[i] + kMoveBy.x * t;
            posY_[i] = startY_[i] + kMoveBy.y * t;
            prevX_[i] = posX_[i];
            prevY_[i] = posY_[i];
        }
    }

    bool matches(std::size_t i, const Node& n) const {
        if (n.scaleX() != scaleX_[i] || n.scaleY() != scaleY_[i]) {
            return false;
        }
        return !moves_ || (n.positionX() == posX_[i] && n.positionY() == posY_[i]);
    }

  private:
    bool moves_;
    std::vector<std::uint8_t> part_;
    std::vector<double> elapsed_;
    std::vector<float> fromX_, fromY_, scaleX_, scaleY_;
    std::vector<double> moveElapsed_;
    std::vector<float> posX_, posY_, startX_, startY_, prevX_, prevY_;
};

// --- the engine's field --------------------------------------------------------

enum class Order { Creation, Random };

struct Field {
    std::vector<Sprite*> sprites;
    // sprites[byStart[k]] got its actions k-th (the limit's k-th entry).
    std::vector<std::size_t> byStart;
};

std::vector<std::size_t> permutation(std::size_t n, Order order, std::uint32_t seed) {
    std::vector<std::size_t> p(n);
    std::iota(p.begin(), p.end(), std::size_t{0});
    if (order == Order::Random) {
        std::mt19937 rng(seed);
        std::shuffle(p.begin(), p.end(), rng);
    }
    return p;
}

// Sprites are made in order; they get their actions in `order`, in batches
// a frame apart, and the limit steps alongside from the first batch on.
Field buildField(Layer& layer, int count, bool moves, Order order, Limit& limit) {
    Field f;
    for (int i = 0; i < count; ++i) {
        auto* s = layer.addChild(Sprite::create("bubble.png"), 0, i + 1);
        s->setPosition(startPoint(i));
        f.sprites.push_back(s);
    }
    f.byStart = permutation(f.sprites.size(), order, 7);
    const std::size_t perBatch = (f.sprites.size() + kBatches - 1) / kBatches;
    std::size_t started = 0;
    while (started < f.sprites.size()) {
        const std::size_t end = std::min(f.sprites.size(), started + perBatch);
        for (; started < end; ++started) {
            Sprite* s = f.sprites[f.byStart[started]];
            if (moves) {
                s->runAction(act::moveBy(kMoveSeconds, kMoveBy));
            }
            s->runAction(act::repeatForever(
                act::seq(act::scaleTo(kPulseSeconds, kPulseUp), act::scaleTo(kPulseSeconds, kPulseDown))));
        }
        director().stepFrame(kDt);
        limit.step(kDt, started);
    }
    return f;
}

bool sameValues(const Field& f, const Limit& limit) {
    for (std::size_t k = 0; k < f.byStart.size(); ++k) {
        if (!limit.matches(k, *f.sprites[f.byStart[k]])) {
            return false;
        }
    }
    return true;
}

Layer* freshScene() {
    director().reset();
    auto scene = Scene::create();
    auto* layer = scene->addChild(Layer::create());
    director().runWithScene(std::move(scene));
    return layer;
}

// Builds a field like the measured one, runs it, and takes it down again in
// a random order, so that the action storage freed last is scattered.
void randomTeardown(Layer& layer, int count, bool moves) {
    Limit scratch(count, moves);
    Field old = buildField(layer, count, moves, Order::Creation, scratch);
    for (int i = 0; i < 60; ++i) {
        director().stepFrame(kDt);
    }
    for (std::size_t k : permutation(old.sprites.size(), Order::Random, 11)) {
        layer.removeChild(old.sprites[k]);
    }
}

using Clock = std::chrono::steady_clock;

void runFrames(benchmark::State& state, bool moves, Order order, bool afterTeardown) {
    const int count = static_cast<int>(state.range(0));
    Layer* layer = freshScene();
    if (afterTeardown) {
        randomTeardown(*layer, count, moves);
    }
    Limit limit(count, moves);
    Field field = buildField(*layer, count, moves, order, limit);
    if (!sameValues(field, limit)) {
        state.SkipWithError("the limit's values differ from the engine's");
        director().reset();
        return;
    }
    double engineSeconds = 0.0;
    double limitSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        director().stepFrame(kDt);
        const auto t1 = Clock::now();
        limit.step(kDt, field.sprites.size());
        const auto t2 = Clock::now();
        const double e = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(e);
        engineSeconds += e;
        limitSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!sameValues(field, limit)) {
        state.SkipWithError("the limit's values differ from the engine's");
    } else if (moves && field.sprites.front()->numberOfRunningActions() != 2) {
        state.SkipWithError("the moves ended during the run");
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["limit_us"] = limitSeconds / frames * 1e6;
    state.counters["x_limit"] = limitSeconds > 0.0 ? engineSeconds / limitSeconds : 0.0;
    director().reset();
}

void BM_FrameMovesAndPulses(benchmark::State& state) {
    runFrames(state, true, Order::Creation, false);
    state.SetLabel("every sprite: a running move and a forever pulse");
}
BENCHMARK(BM_FrameMovesAndPulses)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FramePulses(benchmark::State& state) {
    runFrames(state, false, Order::Creation, false);
    state.SetLabel("every sprite: a forever pulse");
}
BENCHMARK(BM_FramePulses)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_FramePulsesRandomOrder(benchmark::State& state) {
    runFrames(state, false, Order::Random, false);
    state.SetLabel("pulses started in a random order of the sprites");
}
BENCHMARK(BM_FramePulsesRandomOrder)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FramePulsesAfterRandomTeardown(benchmark::State& state) {
    runFrames(state, false, Order::Creation, true);
    state.SetLabel("a fresh field after another was destroyed in a random order");
}
BENCHMARK(BM_FramePulsesAfterRandomTeardown)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_FindAllTagsIn10kLayer(benchmark::State& state) {
    Layer* layer = freshScene();
    for (int i = 1; i <= 10000; ++i) {
        layer->addChild(Sprite::create("bubble.png"), 0, i);
    }
    for (auto _ : state) {
        int found = 0;
        for (int tag = 1; tag <= 9999; ++tag) {
            found += layer->getChildByTag(tag) != nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
    director().reset();
}
BENCHMARK(BM_FindAllTagsIn10kLayer)->Unit(benchmark::kMicrosecond);

} // namespace
