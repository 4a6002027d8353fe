// The core's drawing: what the painter puts in the draw list for a scene,
// seen through a renderer that records it (no window).
#include "engine/capture_sinks.h"

#include <cmath>
#include <engine/Director.h>
#include <engine/Layer.h>
#include <engine/Menu.h>
#include <engine/Painter.h>
#include <engine/ParticleSystem.h>
#include <engine/RecordingRenderer.h>
#include <engine/Runtime.h>
#include <engine/Sprite.h>
#include <engine/Texture.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using eng::Blend;
using eng::DrawBatch;
using eng::Vec2;

// A folder of pictures described by a manifest, removed with the fixture.
class PainterTest : public ::testing::Test {
  protected:
    PainterTest() {
        fs::create_directories(dir_);
        std::ofstream(dir_ / "pictures.tsv") << "red.png\t100\t50\t#ff0000\n"
                                             << "far.png\t40\t40\t#ffff00\n"
                                             << "bg.png\t768\t1024\t#336699\tbackground\n"
                                             << "hero.png\t120\t200\t#cc8844\tcharacter\n"
                                             << "ok.png\t120\t60\t#2277cc\tbutton\n"
                                             << "cap.png\t160\t80\t#2277cc\ttool\tHello\n"
                                             << "ring.png\t100\t40\t#aa3366\tworn\tRing 2\n"
                                             << "thumb.png\t100\t80\t#aa3366\titem\n";
        start();
    }
    ~PainterTest() override {
        runtime_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A fresh runtime drawing through the recorder, with an empty scene.
    void start() {
        runtime_.reset();
        runtime_.emplace(eng::RuntimeDef{.renderer = &recorder_, .log = &log_, .assetSearchPaths = {dir_}});
        auto scene = eng::Scene::create();
        scene_ = scene.get();
        eng::director().runWithScene(std::move(scene));
    }

    eng::Sprite* sprite(const char* file, Vec2 at, int z = 0) {
        auto* s = scene_->addChild(eng::Sprite::create(file), z);
        s->setPosition(at);
        return s;
    }
    const eng::DrawList& draw() {
        eng::director().drawFrame();
        return recorder_.lastFrame();
    }
    const eng::Quad& quad(const DrawBatch& b) const { return recorder_.lastFrame().quads[b.first]; }
    eng::Painter& painter() const { return eng::director().painter(); }

    fs::path dir_ = fs::temp_directory_path() / ("gf-painter-test-" + std::to_string(::getpid()));
    // 576 x 768: three quarters of a pixel per design point.
    eng::RecordingRenderer recorder_;
    enginetest::CapturedLog log_;
    std::optional<eng::Runtime> runtime_;
    eng::Scene* scene_ = nullptr;
};

TEST_F(PainterTest, QuadsAreTheContentRectangleInOutputPixelsThroughTheWorldTransform) {
    sprite("red.png", {200, 300});
    auto* mirrored = sprite("red.png", {400, 300});
    mirrored->setScaleX(-1.0f);
    auto* turned = sprite("red.png", {400, 600});
    turned->setRotation(90);
    const auto& f = draw();
    ASSERT_EQ(f.batches.size(), 3u);
    EXPECT_EQ(f.output, (eng::Size{576, 768}));
    // Corners: the picture's bottom left, bottom right, top right, top left;
    // output y runs down from the top.
    const auto& plain = quad(f.batches[0]);
    EXPECT_TRUE(f.batches[0].rects);
    EXPECT_EQ(plain.corners[0], (Vec2{150 * 0.75f, 768 - 275 * 0.75f}));
    EXPECT_EQ(plain.corners[2], (Vec2{250 * 0.75f, 768 - 325 * 0.75f}));
    EXPECT_EQ(plain.color, (eng::Color4B{255, 255, 255, 255}));
    // Mirrored: the bottom right corner lies left of the bottom left one.
    EXPECT_TRUE(f.batches[1].rects);
    EXPECT_LT(quad(f.batches[1]).corners[1].x, quad(f.batches[1]).corners[0].x);
    // Turned a quarter clockwise: no longer a rectangle a renderer may copy;
    // its bottom left corner is now at the top left.
    EXPECT_FALSE(f.batches[2].rects);
    const Vec2 c0 = quad(f.batches[2]).corners[0];
    EXPECT_NEAR(c0.x, 375 * 0.75f, 1e-3);
    EXPECT_NEAR(c0.y, 768 - 650 * 0.75f, 1e-3);
}

TEST_F(PainterTest, DrawingOrderIsNegativeChildrenThenTheNodeThenTheRest) {
    auto* parent = sprite("red.png", {200, 200});
    parent->addChild(eng::Sprite::create("far.png"), -1);
    parent->addChild(eng::Sprite::create("hero.png"), 1);
    auto* hidden = sprite("ok.png", {300, 300});
    hidden->setVisible(false);
    hidden->addChild(eng::Sprite::create("red.png"));
    const auto& f = draw();
    ASSERT_EQ(f.batches.size(), 3u);
    const auto size = [this](const DrawBatch& b) { return recorder_.textures().at(b.texture).width; };
    EXPECT_EQ(size(f.batches[0]), 40);  // far.png, below its parent
    EXPECT_EQ(size(f.batches[1]), 100); // red.png
    EXPECT_EQ(size(f.batches[2]), 120); // hero.png
}

TEST_F(PainterTest, OpaquePicturesAreCopiedAndEverythingElseBlended) {
    sprite("bg.png", {384, 512});                  // opaque, full opacity: copied
    sprite("bg.png", {384, 512})->setOpacity(128); // faded: blended
    sprite("bg.png", {384, 512})->setRotation(10); // turned: blended
    sprite("hero.png", {100, 100});                // see-through corners: blended
    sprite("red.png", {300, 300})->setOpacity(0);  // nothing to draw
    scene_->addChild(eng::LayerColor::create({0, 255, 0, 255}, 300, 200));
    const auto& f = draw();
    ASSERT_EQ(f.batches.size(), 5u);
    EXPECT_EQ(f.batches[0].blend, Blend::None);
    EXPECT_EQ(f.batches[1].blend, Blend::Alpha);
    EXPECT_EQ(quad(f.batches[1]).color.a, 128);
    EXPECT_EQ(f.batches[2].blend, Blend::Alpha);
    EXPECT_EQ(f.batches[3].blend, Blend::Alpha);
    // A colour layer is an untextured quad of its colour.
    EXPECT_EQ(f.batches[4].texture, eng::kNoTexture);
    EXPECT_EQ(quad(f.batches[4]).color, (eng::Color4B{0, 255, 0, 255}));
    EXPECT_EQ(f.batches[4].blend, Blend::Alpha);
}

TEST_F(PainterTest, MenuItemsShowTheirSelectedPictureWhileSelected) {
    auto menu = eng::Menu::create();
    auto* item = menu->addChild(eng::MenuItem::create("red.png", "far.png", nullptr));
    scene_->addChild(std::move(menu));
    const auto width = [this] { return recorder_.textures().at(draw().batches.at(0).texture).width; };
    EXPECT_EQ(width(), 100);
    item->selected();
    EXPECT_EQ(width(), 40);
}

TEST_F(PainterTest, ParkedNodesCostOneBoxTestAndPicturesAreMadeOncePerFile) {
    for (int i = 0; i < 1000; ++i) {
        sprite("far.png", {1500.0f + static_cast<float>(i % 7), -2000});
    }
    sprite("red.png", {384, 512});
    sprite("red.png", {100, 100});
    // Touching the design area's edge only is still off screen.
    sprite("red.png", {768 + 50, 512});
    draw();
    EXPECT_EQ(painter().lastStats().culled, 1001);
    EXPECT_EQ(painter().lastStats().drawn, 2);
    EXPECT_EQ(recorder_.texturesCreated(), 1); // far.png was never looked at
    draw();
    EXPECT_EQ(recorder_.texturesCreated(), 1);
    EXPECT_EQ(painter().texturesMade(), 1);
}

TEST_F(PainterTest, LostTexturesAreMadeAgainAndDroppedOnesDestroyed) {
    sprite("red.png", {384, 512});
    draw();
    recorder_.loseTextures();
    const auto& f = draw();
    EXPECT_EQ(recorder_.texturesCreated(), 2);
    ASSERT_EQ(f.batches.size(), 1u);
    EXPECT_TRUE(recorder_.textures().contains(f.batches[0].texture));
    painter().dropTextures();
    EXPECT_EQ(recorder_.texturesDestroyed(), 1);
    EXPECT_TRUE(recorder_.textures().empty());
    // The runtime's end takes the textures with it.
    draw();
    runtime_.reset();
    EXPECT_TRUE(recorder_.textures().empty());
}

TEST_F(PainterTest, NothingIsBuiltWhileTheRendererWantsNoFrames) {
    sprite("red.png", {384, 512});
    recorder_.setWantsFrames(false);
    eng::director().stepFrame(1.0 / 60);
    eng::director().drawFrame();
    EXPECT_EQ(recorder_.framesDrawn(), 0);
    EXPECT_EQ(recorder_.texturesCreated(), 0);
    recorder_.setWantsFrames(true);
    eng::director().stepFrame(1.0 / 60); // every frame is drawn through the runtime's renderer
    EXPECT_EQ(recorder_.framesDrawn(), 1);
}

TEST_F(PainterTest, WithoutARendererNothingIsBuiltAtAll) {
    runtime_.reset();
    runtime_.emplace(eng::RuntimeDef{.log = &log_, .assetSearchPaths = {dir_}});
    auto scene = eng::Scene::create();
    scene->addChild(eng::Sprite::create("red.png"))->setPosition(384, 512);
    eng::director().runWithScene(std::move(scene));
    eng::director().stepFrame(1.0 / 60);
    EXPECT_TRUE(eng::director().painter().lastFrame().batches.empty());
    EXPECT_EQ(eng::director().painter().texturesMade(), 0);
}

TEST_F(PainterTest, ParticlesAreOneBatchOfQuadsInTheSystemsSpace) {
    eng::ParticleConfig c;
    c.maxParticles = 40;
    c.lifespan = 10.0f;
    c.startSize = 30.0f;
    c.startColor = {1.0f, 1.0f, 1.0f, 1.0f};
    c.finishColor = {1.0f, 1.0f, 1.0f, 1.0f};
    c.blendDestination = 1;
    auto* holder = scene_->addChild(eng::Node::create());
    holder->setPosition(300, 300);
    holder->setScale(2.0f);
    auto* ps = holder->addChild(std::make_unique<eng::ParticleSystem>(c, "test.plist"));
    ps->setPosition(50, 50); // world (400, 400)
    ps->simulate(1.0f);
    ASSERT_FALSE(ps->particles().empty());
    const auto& f = draw();
    ASSERT_EQ(f.batches.size(), 1u);
    const DrawBatch& b = f.batches[0];
    EXPECT_EQ(b.count, ps->particles().size());
    EXPECT_EQ(b.blend, Blend::Add);
    EXPECT_FALSE(b.rects);
    // The soft dot, 60 design points across (30 scaled by 2), around (400, 400).
    EXPECT_EQ(recorder_.textures().at(b.texture).width, 64);
    const eng::Quad& q = quad(b);
    EXPECT_NEAR(std::abs(q.corners[2].x - q.corners[0].x), 60 * 0.75f, 1e-3);
    EXPECT_NEAR((q.corners[0].x + q.corners[2].x) / 2, 400 * 0.75f, 1e-3);
    EXPECT_NEAR((q.corners[0].y + q.corners[2].y) / 2, 768 - 400 * 0.75f, 1e-3);
}

TEST_F(PainterTest, WhatIsTappedOrWornIsLabelledUprightWithTheManifestsCaption) {
    auto* tool = sprite("cap.png", {300, 500});
    tool->setScale(-1.0f, -1.0f); // mirrored both ways: the label is not
    sprite("ok.png", {300, 200});
    sprite("hero.png", {600, 300});               // characters carry no label
    sprite("ok.png", {600, 800})->setOpacity(90); // fading in: not yet
    const auto& f = draw();
    ASSERT_EQ(f.labels.size(), 2u);
    EXPECT_EQ(f.labels[0].text, "Hello"); // from the manifest
    EXPECT_EQ(f.labels[1].text, "ok");    // from the file name
    for (const auto& l : f.labels) {
        EXPECT_GT(l.box.size.width, 0);
        EXPECT_GT(l.box.size.height, 0);
        EXPECT_EQ(l.points, 11); // 15 design points at 3/4 of a pixel
    }
    // Centred on its picture (300, 500) in output pixels.
    const auto& hello = f.labels[0];
    EXPECT_NEAR(hello.box.origin.x + hello.box.size.width / 2, 300 * 0.75f, 0.5);
    EXPECT_NEAR(hello.box.origin.y + hello.box.size.height / 2, 768 - 500 * 0.75f, 0.5);
}

TEST_F(PainterTest, ABackgroundDrawnOverPicturesTakesTheirLabels) {
    sprite("ok.png", {300, 200});
    sprite("ring.png", {300, 600});
    EXPECT_EQ(draw().labels.size(), 2u);
    sprite("bg.png", {384, 512});
    EXPECT_TRUE(draw().labels.empty());
    // A renderer without letters places no label.
    recorder_.setLetters(false);
    scene_->removeAllChildren();
    sprite("ok.png", {300, 200});
    EXPECT_TRUE(draw().labels.empty());
}

TEST_F(PainterTest, APictureOfSizeZeroDrawsNothing) {
    auto* s = sprite("red.png", {384, 512});
    s->setTexture("unknown.png"); // keeps its size, shows no picture
    EXPECT_TRUE(draw().batches.empty());
}

TEST_F(PainterTest, TheManifestGivesKindAndCaption) {
    auto& cache = eng::TextureCache::get();
    EXPECT_EQ(cache.texture("cap.png")->caption, "Hello");
    EXPECT_EQ(cache.texture("ring.png")->kind, "worn");
    EXPECT_TRUE(cache.texture("ok.png")->caption.empty());
}

} // namespace
