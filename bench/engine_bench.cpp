// The engine's scene graph outside the action phase (the action phase's
// frames, beside a peer and their limit, are in actions_bench.cpp).
#include "FreshScene.h"

#include <benchmark/benchmark.h>
#include <engine/Director.h>
#include <engine/Layer.h>
#include <engine/Sprite.h>

using namespace eng;

namespace {

void BM_FindAllTagsIn10kLayer(benchmark::State& state) {
    Layer* layer = bench::freshScene();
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
