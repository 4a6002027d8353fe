// The bubble field after 83 minutes: about 10,000 sprites in one layer, each
// still running its rise and a forever pulse.
#include <benchmark/benchmark.h>
#include <engine/Action.h>
#include <engine/Director.h>
#include <engine/Layer.h>
#include <engine/Sprite.h>

using namespace eng;

namespace {

constexpr int kSprites = 10000;

Layer* makeField() {
    director().reset();
    auto scene = Scene::create();
    auto* layer = scene->addChild(Layer::create());
    for (int i = 1; i <= kSprites; ++i) {
        auto* s = layer->addChild(Sprite::create("bubble.png"), 0, i);
        s->setPosition(static_cast<float>(i % 768), -100.0f);
        s->runAction(act::moveBy(10.0, {40.0f, 1300.0f}));
        s->runAction(act::repeatForever(act::seq(act::scaleTo(0.5, 1.1f), act::scaleTo(0.5, 0.9f))));
    }
    director().runWithScene(std::move(scene));
    return layer;
}

void BM_FrameUpdate10kSprites(benchmark::State& state) {
    makeField();
    for (auto _ : state) {
        director().stepFrame(1.0 / 60.0);
    }
    state.SetLabel("one frame: input, actions, callbacks");
    director().reset();
}
BENCHMARK(BM_FrameUpdate10kSprites)->Unit(benchmark::kMicrosecond);

void BM_FindAllTagsIn10kLayer(benchmark::State& state) {
    Layer* layer = makeField();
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
