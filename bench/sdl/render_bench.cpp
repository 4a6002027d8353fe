// Drawing a frame of a hub-like scene: a full-screen background and a score
// of sprites on screen, with and without ten thousand parked sprites (popped
// bubbles, used-up tools) off screen. Parked sprites are culled by their world
// box before any texture work, so the two frames should cost about the same.
// Offscreen video driver, software renderer, a 576 x 768 window.
#include "../FreshScene.h"

#include <benchmark/benchmark.h>
#include <engine/Director.h>
#include <engine/Layer.h>
#include <engine/Painter.h>
#include <engine/Sprite.h>
#include <engine/Texture.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sdl/Platform.h>
#include <unistd.h>

namespace {

// The bench's manifest in a folder of its own, removed when the program ends.
class BenchAssets {
  public:
    BenchAssets()
        : dir_(std::filesystem::temp_directory_path() / ("gf-render-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
        std::ofstream m(dir_ / "pictures.tsv");
        m << "bg.png\t768\t1024\t#88bbee\tbackground\n"
          << "tile.png\t220\t220\t#ee8866\tbutton\n"
          << "bubble.png\t90\t90\t#ccddff\n";
    }
    ~BenchAssets() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    BenchAssets(const BenchAssets&) = delete;
    BenchAssets& operator=(const BenchAssets&) = delete;
    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path dir_;
};

std::filesystem::path benchAssets() {
    static const BenchAssets assets;
    return assets.dir();
}

// An offscreen 576 x 768 window without labels, over the bench's manifest.
eng::sdl::WindowOptions benchWindow() {
    bench::keepRuntime();
    eng::director().reset();
    eng::assets::setSearchPaths({benchAssets()});
    eng::sdl::WindowOptions o;
    o.width = 576;
    o.height = 768;
    o.offscreen = true;
    o.font.clear();
    return o;
}

eng::Scene* freshScene() {
    auto scene = eng::Scene::create();
    eng::Scene* s = scene.get();
    eng::director().runWithScene(std::move(scene));
    return s;
}

constexpr int kOnScreen = 20;

void drawFrame(benchmark::State& state) {
    const int total = static_cast<int>(state.range(0));
    eng::sdl::Platform platform(benchWindow());
    eng::Scene* s = freshScene();
    auto* layer = s->addChild(eng::Layer::create());
    layer->setAnchorPoint({0.5f, 1.0f});
    layer->addChild(eng::Sprite::create("bg.png"))->setPosition(384, 512);
    for (int i = 1; i < kOnScreen; ++i) {
        auto* sp = layer->addChild(eng::Sprite::create(i % 4 == 0 ? "tile.png" : "bubble.png"), 100);
        sp->setPosition(static_cast<float>(60 + (i * 97) % 650), static_cast<float>(80 + (i * 53) % 860));
        sp->setRotation(static_cast<float>(i * 7));
    }
    for (int i = kOnScreen; i < total; ++i) {
        // Parked where the game parks what it is done with.
        auto* sp = layer->addChild(eng::Sprite::create("bubble.png"), 200 + i);
        sp->setPosition(1500.0f, -2000.0f);
    }
    eng::Painter painter(platform.sceneRenderer());
    painter.paint(s); // textures made once, outside the measurement
    SDL_RenderFlush(platform.renderer());
    for (auto _ : state) {
        painter.paint(s);
        // SDL batches drawing; flushing makes the frame's pixels really drawn.
        SDL_RenderFlush(platform.renderer());
    }
    state.counters["culled"] = painter.lastStats().culled;
    state.counters["drawn"] = painter.lastStats().drawn;
    eng::director().reset();
}

BENCHMARK(drawFrame)->Arg(kOnScreen)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The parked sprites alone: what the culling itself costs per frame.
void cullParked(benchmark::State& state) {
    eng::sdl::Platform platform(benchWindow());
    eng::Scene* s = freshScene();
    auto* layer = s->addChild(eng::Layer::create());
    for (int i = 0; i < state.range(0); ++i) {
        layer->addChild(eng::Sprite::create("bubble.png"), i)->setPosition(1500.0f, -2000.0f);
    }
    eng::Painter painter(platform.sceneRenderer());
    for (auto _ : state) {
        painter.paint(s);
        SDL_RenderFlush(platform.renderer());
    }
    eng::director().reset();
}

BENCHMARK(cullParked)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
