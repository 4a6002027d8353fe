/*
 * Draws small scenes into the fixture's offscreen window and checks single pixels, so that
 * transforms, draw order, visibility, texture choice and culling are tested by what ends up on
 * screen. Most tests add nodes to scene_, call draw(), which paints and copies the pixels, and
 * then look up design points with at(). Two tests go below the scene and use the renderer directly
 * with textures of their own. Nodes are owned by the scene, and the raw pointers kept here are
 * valid as long as it is.
 */
#include "backend_fixture.h"
#include "engine/capture_sinks.h"

#include <engine/Menu.h>
#include <engine/ParticleSystem.h>
#include <engine/Sprite.h>
#include <functional>
#include <string>
#include <vector>

namespace {

using eng::Vec2;
using playertest::BackendTest;

// Every sample point of the node's content maps, through its world
// transform, onto a red pixel.
void expectRedOver(const BackendTest& t, const eng::Node& n, const std::function<SDL_Color(Vec2)>& at) {
    // The expected points come from the node's own transform, so this checks that the drawing
    // agrees with nodeToWorldTransform(). That alone would miss a transform wrong in both places,
    // which is why each case also names a point that must stay black.
    const eng::Transform world = n.nodeToWorldTransform();
    const eng::Size s = n.contentSize();
    // The fractions 0.2 to 0.8 stay clear of the edges, where rounding could pick a neighbouring
    // pixel. For red.png, 100 x 50, the samples run from (20, 10) to (80, 40).
    for (float u : {0.2f, 0.5f, 0.8f}) {
        for (float v : {0.2f, 0.5f, 0.8f}) {
            const Vec2 p = world.apply(Vec2{u * s.width, v * s.height});
            const SDL_Color c = at(p);
            EXPECT_TRUE(c.r > 200 && c.g < 60 && c.b < 60)
                << "at (" << p.x << ", " << p.y << "): " << int(c.r) << "," << int(c.g) << "," << int(c.b);
        }
    }
    (void)t;
}

struct TransformCase {
    const char* name;
    // Builds the nodes under the scene and returns the red sprite.
    std::function<eng::Node*(eng::Scene&)> build;
    // A design point that must stay black (where a wrong transform would draw).
    Vec2 outside;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const TransformCase& c, std::ostream* os) {
    *os << c.name;
}

// BackendTest comes first as the fixture: its SetUp gives each case a new window, runtime and
// empty scene.
class Transforms : public BackendTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(Transforms, ContentFollowsTheFullWorldTransform) {
    eng::Node* red = GetParam().build(*scene_);
    draw();
    // at() is protected in the fixture, so the free function gets it through a lambda made inside
    // the test, where access is allowed.
    expectRedOver(*this, *red, [this](Vec2 p) { return at(p); });
    const SDL_Color o = at(GetParam().outside);
    EXPECT_TRUE(o.r < 40 && o.g < 40 && o.b < 40)
        << "drawn at " << GetParam().outside.x << ", " << GetParam().outside.y;
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, Transforms,
    ::testing::Values(TransformCase{"position",
                                    [](eng::Scene& s) {
                                        auto* r = s.addChild(eng::Sprite::create("red.png"));
                                        // The sprite hangs from its centre and covers y 275 to
                                        // 325, so the outside point at y 340 lies 15 above it.
                                        r->setPosition(200, 300);
                                        return r;
                                    },
                                    {200, 340}},
                      TransformCase{"anchor_and_scale",
                                    [](eng::Scene& s) {
                                        auto* r = s.addChild(eng::Sprite::create("red.png"));
                                        // With its lower left corner as anchor the sprite covers
                                        // (100, 100) to (300, 250). Were it still centred, it
                                        // would cover x 0 to 200 and y 25 to 175, and so the
                                        // outside point (90, 120).
                                        r->setAnchorPoint({0, 0});
                                        r->setScale(2.0f, 3.0f);
                                        r->setPosition(100, 100);
                                        return r;
                                    },
                                    {90, 120}},
                      TransformCase{"rotation",
                                    [](eng::Scene& s) {
                                        auto* r = s.addChild(eng::Sprite::create("red.png"));
                                        r->setPosition(400, 500);
                                        // The quarter turn swaps the sides: x 350 to 450 shrinks
                                        // to 375 to 425, which leaves (440, 500) uncovered.
                                        r->setRotation(90);
                                        return r;
                                    },
                                    // inside the unrotated box, outside the turned one
                                    {440, 500}},
                      TransformCase{
                          "rotated_child_of_stretched_parent",
                          [](eng::Scene& s) {
                              auto* parent = s.addChild(eng::Node::create());
                              parent->setPosition(384, 512);
                              parent->setScale(2.0f, 1.0f);
                              auto* r = parent->addChild(eng::Sprite::create("red.png"));
                              // The parent stretches x after the child has turned, which gives a
                              // sheared shape. Undoing the stretch takes the outside offset (70,
                              // -70) to (35, -70), about 74 along the sprite's long axis, whose
                              // half length is 50. An unsheared box 200 wide would reach 100 along
                              // that diagonal, past the point's 99.
                              r->setRotation(45);
                              return r;
                          },
                          // a plain rotated box of that width would cover it; the sheared one does not
                          {384 + 70, 512 - 70}},
                      TransformCase{"layer_origin_ignores_its_anchor",
                                    [](eng::Scene& s) {
                                        auto* layer = s.addChild(eng::Layer::create());
                                        layer->setAnchorPoint({0.5f, 1.0f});
                                        layer->setScale(1.0f, 0.5f);
                                        auto* r = layer->addChild(eng::Sprite::create("red.png"));
                                        // The layer's vertical scale must move the sprite away
                                        // from this position, so the same coordinates serve as the
                                        // point that stays black.
                                        r->setPosition(384, 824);
                                        return r;
                                    },
                                    {384, 824}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackendTest, ChildrenWithNegativeZDrawBeforeTheirParent) {
    auto* parent = scene_->addChild(eng::Sprite::create("red.png"));
    parent->setPosition(200, 200);
    auto* under = parent->addChild(eng::Sprite::create("blue.png"), -1);
    // A child's position counts from its parent's lower left corner, so (50, 25) is the middle of
    // the 100 x 50 parent and both sprites cover the same rectangle.
    under->setPosition(50, 25);
    auto* other = scene_->addChild(eng::Sprite::create("red.png"));
    other->setPosition(500, 200);
    auto* over = other->addChild(eng::Sprite::create("blue.png"), 1);
    over->setPosition(50, 25);
    draw();
    EXPECT_TRUE(near(at({200, 200}), 255, 0, 0));
    EXPECT_TRUE(near(at({500, 200}), 0, 0, 255));
}

TEST_F(BackendTest, SiblingsDrawByZThenArrival) {
    // The first pair is added against its z order: blue arrives first but wins with 5 over 2. The
    // second pair shares z 0, so the later arrival, blue again, must end on top.
    auto* a = scene_->addChild(eng::Sprite::create("blue.png"), 5);
    auto* b = scene_->addChild(eng::Sprite::create("red.png"), 2);
    auto* c = scene_->addChild(eng::Sprite::create("red.png"), 0);
    auto* d = scene_->addChild(eng::Sprite::create("blue.png"), 0);
    a->setPosition(200, 600);
    b->setPosition(200, 600);
    c->setPosition(500, 600);
    d->setPosition(500, 600);
    draw();
    EXPECT_TRUE(near(at({200, 600}), 0, 0, 255));
    EXPECT_TRUE(near(at({500, 600}), 0, 0, 255));
}

TEST_F(BackendTest, HiddenAndTransparentNodesDrawNothing) {
    auto* hiddenParent = scene_->addChild(eng::Node::create());
    hiddenParent->setVisible(false);
    // The sprite itself stays visible; it must vanish because its parent is hidden.
    hiddenParent->addChild(eng::Sprite::create("red.png"))->setPosition(200, 200);
    auto* clear = scene_->addChild(eng::Sprite::create("red.png"));
    clear->setPosition(400, 200);
    clear->setOpacity(0);
    auto* half = scene_->addChild(eng::Sprite::create("red.png"));
    half->setPosition(600, 200);
    // 128 of 255 over the black background leaves red at about 128, which tells blending apart
    // from drawing fully or not at all.
    half->setOpacity(128);
    draw();
    EXPECT_TRUE(near(at({200, 200}), 0, 0, 0, 10));
    EXPECT_TRUE(near(at({400, 200}), 0, 0, 0, 10));
    EXPECT_TRUE(near(at({600, 200}), 128, 0, 0, 20));
}

TEST_F(BackendTest, ColourLayersFillTheirArea) {
    scene_->addChild(eng::LayerColor::create({0, 255, 0, 255}, 300, 200));
    // It covers the whole window and is added last, so if its zero alpha were ignored, both
    // sampled points would turn red.
    auto* transparent = scene_->addChild(eng::LayerColor::create({255, 0, 0, 0}, 768, 1024));
    (void)transparent;
    draw();
    EXPECT_TRUE(near(at({150, 100}), 0, 255, 0, 10));
    EXPECT_TRUE(near(at({350, 100}), 0, 0, 0, 10));
}

TEST_F(BackendTest, MenuItemShowsItsSelectedImageWhileSelected) {
    auto menu = eng::Menu::create();
    // The item has no position set, and the checks expect it at the window's centre, (384, 512).
    auto* item = menu->addChild(eng::MenuItem::create("red.png", "blue.png", nullptr));
    scene_->addChild(std::move(menu));
    draw();
    EXPECT_TRUE(near(at({384, 512}), 255, 0, 0));
    // The state is set directly, without a touch, so this covers just the choice of image.
    item->selected();
    draw();
    EXPECT_TRUE(near(at({384, 512}), 0, 0, 255));
}

TEST_F(BackendTest, TextureSwapDrawsTheNewPictureIntoTheOldRectangle) {
    auto* s = scene_->addChild(eng::Sprite::create("red.png"));
    s->setPosition(384, 512);
    // The sprite keeps its 100 x 50 size, x 334 to 434 and y 487 to 537. A size taken from
    // green.png would also cover (384, 552), the last point checked.
    s->setTexture("green.png");
    draw();
    EXPECT_TRUE(near(at({384, 512}), 0, 255, 0));
    EXPECT_TRUE(near(at({384 + 40, 512 + 15}), 0, 255, 0)); // the whole new picture fills the old box
    EXPECT_TRUE(near(at({384, 512 + 40}), 0, 0, 0, 10));    // the 200 x 200 picture is not drawn whole
}

TEST_F(BackendTest, ARealPictureFileWinsOverTheManifest) {
    scene_->addChild(eng::Sprite::create("magenta.png"))->setPosition(100, 100);
    draw();
    // The manifest would give green for this name; magenta can come only from the file.
    EXPECT_TRUE(near(at({100, 100}), 255, 0, 255, 10));
}

TEST_F(BackendTest, APictureBombIsDrawnAsItsPlaceholderWithoutBeingDecoded) {
    enginetest::CapturedLog log;
    // start() replaces the runtime and the scene, so the sprite must be added after it.
    start({.log = &log});
    scene_->addChild(eng::Sprite::create("bomb.png"))->setPosition(384, 512);
    draw();
    // Cyan is the manifest's colour for bomb.png, while the file's own pixels are magenta.
    EXPECT_TRUE(near(at({384, 512}), 0, 255, 255, 10));
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.warnings()[0].find("bomb.png (16384 x 16384 pixels"), std::string::npos)
        << log.warnings()[0];
}

TEST_F(BackendTest, NodesOffScreenCostNoTextureWorkAndPicturesAreMadeOnce) {
    for (int i = 0; i < 10000; ++i) {
        scene_->addChild(eng::Sprite::create("far.png"))
            ->setPosition(1500.0f + static_cast<float>(i % 7), -2000);
    }
    scene_->addChild(eng::Sprite::create("red.png"))->setPosition(384, 512);
    scene_->addChild(eng::Sprite::create("red.png"))->setPosition(100, 100);
    // Touching the edge only is still off screen.
    scene_->addChild(eng::Sprite::create("blue.png"))->setPosition(768 + 50, 512);
    draw();
    const auto& stats = painter_->lastStats();
    // The 10000 far sprites and the blue one are culled; the two red ones are drawn.
    EXPECT_EQ(stats.culled, 10001);
    EXPECT_EQ(stats.drawn, 2);
    // One texture per file name, made once.
    EXPECT_EQ(painter_->texturesMade(), 1);
    draw();
    EXPECT_EQ(painter_->texturesMade(), 1);
}

// The renderer as a driver: textures and a list made by hand, no scene.
TEST_F(BackendTest, TheRendererDrawsAListMadeByHand) {
    eng::sdl::SdlRenderer& r = platform_->sceneRenderer();
    // Red on the left, blue on the right; wide enough that a sampler's
    // rounding at the middle does not matter.
    const auto halves = [](bool swapped) {
        eng::Image image(64, 1);
        for (int x = 0; x < 64; ++x) {
            // The comparison with swapped works as an exclusive or: x = 10 sets channel 0, red,
            // when swapped is false and channel 2, blue, when it is true.
            image.at(x, 0)[(x < 32) != swapped ? 0 : 2] = 255;
            image.at(x, 0)[3] = 255;
        }
        return image;
    };
    std::string error;
    const auto t = r.createTexture(halves(false), error);
    ASSERT_TRUE(t.has_value()) << error;
    EXPECT_TRUE(t->opaque);
    EXPECT_EQ(t->width, 64);

    // Output pixels, top left origin; corners from the picture's bottom left.
    const auto rect = [](float x0, float y0, float x1, float y1) {
        // Output y grows downwards, so the bottom left corner, which comes first, takes the larger
        // y1.
        return eng::Quad{{Vec2{x0, y1}, Vec2{x1, y1}, Vec2{x1, y0}, Vec2{x0, y0}}, {255, 255, 255, 255}};
    };
    eng::DrawList list;
    list.output = {768, 1024};
    // The second rectangle has its x values exchanged, 600 before 400, so the picture's red left
    // half lands on the right.
    list.quads = {rect(100, 100, 300, 200), rect(600, 300, 400, 400), rect(100, 500, 300, 600),
                  rect(400, 500, 600, 600)};
    list.quads[3].color = {0, 255, 0, 255};
    // The last two numbers of a batch are its first quad and its quad count. The final batch has
    // no texture and fills its quad with the quad's own green.
    list.batches = {{t->id, eng::Blend::None, true, 0, 1},
                    {t->id, eng::Blend::None, true, 1, 1}, // mirrored by its corners
                    {t->id, eng::Blend::Alpha, false, 2, 1},
                    {eng::kNoTexture, eng::Blend::Alpha, true, 3, 1}};
    const auto px = [this](int x, int y) {
        // at() flips y, so the row is flipped beforehand: row 150 goes in as 873 and comes out as
        // 150 again.
        return at({static_cast<float>(x), static_cast<float>(height_ - 1 - y)});
    };
    r.draw(list);
    // The fixture's draw() would paint the scene over the list, so the pixels are read back
    // directly.
    readPixels();
    EXPECT_TRUE(near(px(150, 150), 255, 0, 0));
    EXPECT_TRUE(near(px(250, 150), 0, 0, 255));
    EXPECT_TRUE(near(px(450, 350), 0, 0, 255));
    EXPECT_TRUE(near(px(550, 350), 255, 0, 0));
    EXPECT_TRUE(near(px(150, 550), 255, 0, 0));
    EXPECT_TRUE(near(px(250, 550), 0, 0, 255));
    EXPECT_TRUE(near(px(500, 550), 0, 255, 0, 10));
    EXPECT_TRUE(near(px(50, 50), 0, 0, 0, 10));

    // New pixels of the same size; a texture destroyed draws nothing.
    EXPECT_TRUE(r.updateTexture(t->id, halves(true)));
    // A 3 x 1 image does not fit the 64 x 1 texture and is refused; the next draw must still show
    // the swapped halves.
    EXPECT_FALSE(r.updateTexture(t->id, eng::Image(3, 1)));
    r.draw(list);
    readPixels();
    EXPECT_TRUE(near(px(150, 150), 0, 0, 255));
    r.destroyTexture(t->id);
    // The list still names the destroyed texture, and its quads must leave black rather than the
    // earlier pixels.
    r.draw(list);
    readPixels();
    EXPECT_TRUE(near(px(150, 150), 0, 0, 0, 10));
    EXPECT_EQ(r.texturesHeld(), 0u);
}

TEST_F(BackendTest, TexturesFromPngBytesAndTheirErrors) {
    eng::sdl::SdlRenderer& r = platform_->sceneRenderer();
    std::string error;
    // The file is read by its path, so the manifest's entry for the same name plays no part.
    const auto bytes = eng::assets::readPicture(playertest::testAssets() / "magenta.png", error);
    ASSERT_TRUE(bytes.has_value()) << error;
    const auto t = r.createTexture(*bytes, error);
    ASSERT_TRUE(t.has_value()) << error;
    EXPECT_EQ(t->width, 8);
    EXPECT_TRUE(t->opaque);
    const std::vector<std::uint8_t> junk{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    EXPECT_FALSE(r.createTexture(junk, error).has_value());
    EXPECT_FALSE(error.empty());
}

TEST_F(BackendTest, ParticlesDrawInTheSystemsSpace) {
    eng::ParticleConfig c;
    c.maxParticles = 40;
    c.lifespan = 10.0f;
    c.startSize = 30.0f;
    c.startColor = {1.0f, 1.0f, 1.0f, 1.0f};
    c.finishColor = {1.0f, 1.0f, 1.0f, 1.0f};
    auto* holder = scene_->addChild(eng::Node::create());
    holder->setPosition(300, 300);
    holder->setScale(2.0f);
    auto* ps = holder->addChild(std::make_unique<eng::ParticleSystem>(c, "test.plist"));
    ps->setPosition(50, 50); // world (400, 400)
    // One second is well within the lifespan of 10, so particles already emitted are still alive
    // when drawn.
    ps->simulate(1.0f);
    ASSERT_FALSE(ps->particles().empty());
    draw();
    EXPECT_GT(at({400, 400}).r, 100);
    // This is where the system would sit if the holder's scale were left out of its position: 300
    // + 50 instead of 300 + 2 * 50.
    EXPECT_TRUE(near(at({350, 350}), 0, 0, 0, 10));
}

} // namespace
