// A fresh engine, an offscreen 768 x 1024 window (one pixel per design
// unit) with a painter of its own drawing into it, and a folder of test
// pictures described by a manifest.
#pragma once

#include <SDL_image.h>
#include <engine/Director.h>
#include <engine/Layer.h>
#include <engine/Painter.h>
#include <engine/Runtime.h>
#include <engine/Texture.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sdl/Platform.h>
#include <unistd.h>
#include <vector>

namespace playertest {

// The folder of test pictures, made on first use and removed when the test
// program ends.
struct TestAssetsDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("gf-player-test-" + std::to_string(::getpid()));
    TestAssetsDir() { std::filesystem::create_directories(path); }
    ~TestAssetsDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TestAssetsDir(const TestAssetsDir&) = delete;
    TestAssetsDir& operator=(const TestAssetsDir&) = delete;
};

// The head of a 16384 x 16384 PNG saved by SDL_image: its header is real,
// its image data cut after the first rows.
inline void writeBombHead(const std::filesystem::path& file) {
    eng::sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 16384, 1, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 255, 0, 255, 255));
    IMG_SavePNG(s.get(), file.c_str());
    // The height in the header (bytes 20 to 23) becomes 16384.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(20);
    const char height[4] = {0, 0, 0x40, 0};
    f.write(height, 4);
}

inline std::filesystem::path testAssets() {
    static const TestAssetsDir holder;
    static const std::filesystem::path dir = [] {
        const auto& d = holder.path;
        std::ofstream m(d / "pictures.tsv");
        m << "# file\twidth\theight\tcolour\tkind\n"
          << "red.png\t100\t50\t#ff0000\n"
          << "blue.png\t100\t50\t#0000ff\n"
          << "green.png\t200\t200\t#00ff00\n"
          << "far.png\t40\t40\t#ffff00\n"
          << "magenta.png\t8\t8\t#00ff00\n"
          << "bg.png\t768\t1024\t#336699\tbackground\n"
          << "hero.png\t120\t200\t#cc8844\tcharacter\n"
          << "ok.png\t120\t60\t#2277cc\tbutton\n"
          << "box.png\t120\t60\t#2277cc\n"
          << "cap.png\t160\t80\t#2277cc\ttool\tHello\n"
          << "worn.png\t100\t40\t#aa3366\tworn\tRing 2\n"
          << "bomb.png\t100\t50\t#00ffff\n";
        // A real picture of the same name as a manifest entry: the file wins.
        eng::sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32));
        SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 255, 0, 255, 255));
        IMG_SavePNG(s.get(), (d / "magenta.png").c_str());
        // A real picture 16384 pixels a side (its header and the first of its
        // image data): decoded, it would take a gigabyte.
        writeBombHead(d / "bomb.png");
        return d;
    }();
    return dir;
}

class BackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        open(std::filesystem::path()); // no labels: pixels show the fill colours
        start({});
    }
    void TearDown() override {
        runtime_.reset();
        painter_.reset();
        platform_.reset();
    }

    // A fresh runtime from def that searches the test pictures, with an
    // empty scene running.
    void start(eng::RuntimeDef def) {
        runtime_.reset();
        // The window's painter starts afresh with the runtime, as the director's does.
        if (platform_) {
            painter_.emplace(platform_->sceneRenderer());
        }
        def.assetSearchPaths = {testAssets()};
        runtime_.emplace(std::move(def));
        auto scene = eng::Scene::create();
        scene_ = scene.get();
        eng::director().runWithScene(std::move(scene));
    }

    // (Re)opens the window, with labels in the given font (none when empty).
    void open(const std::filesystem::path& font) {
        painter_.reset();
        platform_.reset();
        eng::sdl::WindowOptions o;
        o.width = 768;
        o.height = 1024;
        o.offscreen = true;
        o.font = font;
        platform_ = std::make_unique<eng::sdl::Platform>(o);
        painter_.emplace(platform_->sceneRenderer());
    }

    // Draws the scene and keeps its pixels.
    void draw() {
        painter_->paint(scene_);
        readPixels();
    }

    // Keeps the pixels drawn so far.
    void readPixels() {
        const SDL_Point out = platform_->outputSize();
        width_ = out.x;
        height_ = out.y;
        pixels_.assign(static_cast<std::size_t>(width_ * height_), 0);
        SDL_RenderReadPixels(platform_->renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels_.data(),
                             width_ * 4);
    }

    // The pixel under a design point (y up).
    SDL_Color at(eng::Vec2 p) const {
        const int x = static_cast<int>(p.x);
        const int y = height_ - 1 - static_cast<int>(p.y);
        if (x < 0 || y < 0 || x >= width_ || y >= height_) {
            return {0, 0, 0, 0};
        }
        const Uint32 v = pixels_[static_cast<std::size_t>(y * width_ + x)];
        const auto* b = reinterpret_cast<const Uint8*>(&v);
        return {b[0], b[1], b[2], 255};
    }

    static bool near(SDL_Color c, int r, int g, int b, int tolerance = 40) {
        return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
               std::abs(c.b - b) <= tolerance;
    }

    std::unique_ptr<eng::sdl::Platform> platform_;
    std::optional<eng::Painter> painter_;
    std::optional<eng::Runtime> runtime_;
    eng::Scene* scene_ = nullptr;
    std::vector<Uint32> pixels_;
    int width_ = 0, height_ = 0;
};

} // namespace playertest
