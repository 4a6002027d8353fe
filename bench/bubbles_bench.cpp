// One touch on a screen after 83 minutes of bubbles: the pop test over a full
// table (about 9,960 bubbles, each a child of the screen with its rise or its
// forever pulse running). A touch must stay well under a millisecond.
#include "FreshScene.h"

#include <benchmark/benchmark.h>
#include <engine/Director.h>
#include <engine/Layer.h>
#include <engine/Texture.h>
#include <framework/BubbleField.h>
#include <memory>
#include <screens/level_screen.h>

namespace {

constexpr int kBubbles = 9960; // two a second for 83 minutes

struct Field {
    game::BubbleField* field = nullptr;
    std::unique_ptr<game::BubbleField> owned;
};

Field make_field(long spawns) {
    bench::keepRuntime();
    eng::director().reset();
    eng::assets::setSearchPaths({GF_GAME_ASSETS_DIR});
    auto scene = eng::Scene::create();
    eng::Layer* host = scene->addChild(eng::Layer::create());
    Field f;
    f.owned = std::make_unique<game::BubbleField>(*host, game::level_screen::kBubblePulses);
    f.field = f.owned.get();
    f.field->start();
    eng::director().runWithScene(std::move(scene));
    // As after 83 minutes: all but the last twenty bubbles have finished
    // their rise; the last twenty came every half second.
    constexpr long kRecent = 20;
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i) {
            eng::director().stepFrame(1.0 / 60.0);
        }
    };
    for (long i = 0; i < spawns - kRecent; ++i) {
        f.field->tag_genarate();
    }
    frames(600);
    for (long i = 0; i < kRecent; ++i) {
        f.field->tag_genarate();
        frames(30);
    }
    return f;
}

// A touch beside the lanes: every bubble is looked up by tag and box-tested.
void BM_PopTestFullField(benchmark::State& state) {
    Field f = make_field(state.range(0));
    for (auto _ : state) {
        f.field->pop_test({760.0f, 512.0f});
    }
    state.SetLabel("one touch, no bubble hit");
    f.field = nullptr;
    eng::director().reset();
}
BENCHMARK(BM_PopTestFullField)
    ->Arg(kBubbles)
    ->Arg(game::BubbleField::kCapacity + 5000)
    ->Unit(benchmark::kMicrosecond);

// Spawning once the table has wrapped: each new bubble replaces the oldest.
void BM_SpawnAfterWrap(benchmark::State& state) {
    Field f = make_field(game::BubbleField::kCapacity);
    for (auto _ : state) {
        f.field->tag_genarate();
    }
    f.field = nullptr;
    eng::director().reset();
}
BENCHMARK(BM_SpawnAfterWrap)->Unit(benchmark::kMicrosecond);

} // namespace
