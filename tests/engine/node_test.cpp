/*
 * Checks scene-tree geometry, child order and tag lookup, sprite pictures, and what becomes of
 * callbacks when their node or scene goes away. Geometry tests build free-standing nodes and
 * compare boxes and points with hand-worked figures. The lifetime tests hang nodes on the
 * fixture's running scene and step it with frames(), so actions and scheduled callbacks run as in
 * a game. The scene-trace test takes no fixture: it sets up its own capture for each case before
 * it starts a scene.
 */
#include "core_fixture.h"
#include "engine/capture_sinks.h"

#include <cmath>
#include <engine/Action.h>
#include <engine/Sprite.h>

using namespace eng;
using enginetest::EngineTest;

namespace {

// One row of the bounding-box table. The expected box is written as left, bottom, width, height in
// the parent's space, and what names the row in a failure.
struct BoxCase {
    const char* what;
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Rect expected;
};

// Compares within a thousandth because rotation and scales such as 0.9f leave rounding errors. The
// checks don't stop the test, so one bad row reports all its wrong sides and the later rows still
// run.
void expectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.origin.x, want.origin.x, 1e-3) << what;
    EXPECT_NEAR(got.origin.y, want.origin.y, 1e-3) << what;
    EXPECT_NEAR(got.size.width, want.size.width, 1e-3) << what;
    EXPECT_NEAR(got.size.height, want.size.height, 1e-3) << what;
}

// Nodes and sprites live on the engine's state: each test has a runtime.
using NodeSpace = enginetest::EngineTest;
using NodeTree = enginetest::EngineTest;
using SpritePictures = enginetest::EngineTest;

} // namespace

TEST_F(NodeSpace, BoundingBoxes) {
    // The box is the scaled size hung from the position by the anchor. For "top anchor scaled", 40
    // x 20 becomes 80 x 10, so the left edge is 100 - 0.5 * 80 = 60 and the bottom is 200 - 1 * 10
    // = 190.
    const BoxCase cases[] = {
        {"centre anchor", {100, 200}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, false, {80, 190, 40, 20}},
        {"corner anchor", {100, 200}, {0, 0}, {40, 20}, 1, 1, 0, false, {100, 200, 40, 20}},
        {"top anchor scaled", {100, 200}, {0.5f, 1}, {40, 20}, 2, 0.5f, 0, false, {60, 190, 80, 10}},
        {"scale zero is an empty box at the position",
         {100, 200},
         {0.5f, 0.5f},
         {40, 20},
         0,
         0,
         0,
         false,
         {100, 200, 0, 0}},
        {"quarter turn swaps the sides", {0, 0}, {0.5f, 0.5f}, {40, 20}, 1, 1, 90, false, {-10, -20, 20, 40}},
        {"layer keeps its origin at its position",
         {10, 0},
         {0.5f, 1},
         {768, 1024},
         1,
         1,
         0,
         true,
         {10, 0, 768, 1024}},
        // The banner shrink: pivot (0.5, 1), vertical scale 0.9, top edge stays at 1024.
        {"layer scaled about its top edge",
         {0, 0},
         {0.5f, 1},
         {768, 1024},
         1,
         0.9f,
         0,
         true,
         {0, 1024 - 921.6f, 768, 921.6f}},
    };
    for (const auto& c : cases) {
        Node n;
        n.setPosition(c.position);
        n.setAnchorPoint(c.anchor);
        n.setContentSize(c.size);
        n.setScale(c.scaleX, c.scaleY);
        n.setRotation(c.rotation);
        // With this flag the position places the unscaled bottom left corner, while scaling still
        // pivots on the anchor. In the last row the pivot is at y = 1024 and the height shrinks to
        // 921.6, so the bottom rises to 102.4.
        n.setIgnoreAnchorForPosition(c.ignoreAnchor);
        expectRect(n.boundingBox(), c.expected, c.what);
    }
}

TEST_F(NodeSpace, NestedTransformsAndInverses) {
    Node root;
    auto* parent = root.addChild(Node::create());
    parent->setPosition(100, 100);
    parent->setScale(2.0f);
    auto* child = parent->addChild(Node::create());
    child->setPosition(10, 0);
    child->setRotation(90); // clockwise: local +x points down in the parent
    // The point passes through child, then parent: the turn takes (5, 0) to (0, -5), the child's
    // position makes it (10, -5), the parent's scale (20, -10) and the parent's position (120,
    // 90).
    const Vec2 w = child->convertToWorldSpace({5, 0});
    EXPECT_NEAR(w.x, 120, 1e-3);
    EXPECT_NEAR(w.y, 90, 1e-3);
    const Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 5, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    // World box of a child under a scaled parent.
    child->setContentSize({10, 10});
    child->setRotation(0);
    child->setAnchorPoint({0, 0});
    // The child's corner (10, 0) is doubled and moved by 100 to (120, 100), and its sides double
    // from 10 to 20.
    expectRect(child->worldBoundingBox(), {120, 100, 20, 20}, "child world box");
}

// The two tests treat an empty box differently: it contains no point, not even its own, yet it can
// overlap another box. Code that swaps one test for the other changes what a node scaled to zero
// can hit.
TEST_F(NodeSpace, TouchAndOverlapTests) {
    EXPECT_TRUE(rectContainsPoint({0, 0, 10, 10}, {10, 10})) << "edges are inside";
    EXPECT_FALSE(rectContainsPoint({5, 5, 0, 0}, {5, 5})) << "an empty box is never hit";
    EXPECT_FALSE(rectContainsPoint({0, 0, 10, 10}, {10.01f, 5}));
    EXPECT_TRUE(rectsOverlap({0, 0, 10, 10}, {10, 0, 5, 5})) << "touching edges overlap";
    EXPECT_TRUE(rectsOverlap({5, 5, 0, 0}, {0, 0, 10, 10})) << "an empty box overlaps a box around its point";
    EXPECT_FALSE(rectsOverlap({20, 20, 0, 0}, {0, 0, 10, 10}));
    EXPECT_FALSE(rectsOverlap({0, 0, 10, 10}, {11, 0, 5, 5}));
}

TEST_F(NodeTree, DrawingOrderAndTags) {
    Node root;
    // The arguments after the child are its z order and its tag. The children arrive as 1, 0, 1,
    // -1 and must be stored sorted as d, b, a, c.
    auto* a = root.addChild(Node::create(), 1, 7);
    auto* b = root.addChild(Node::create(), 0);
    auto* c = root.addChild(Node::create(), 1);
    auto* d = root.addChild(Node::create(), -1);
    // Stops the test on a wrong count, since the lines below index up to the fourth child.
    ASSERT_EQ(root.childCount(), 4u);
    EXPECT_EQ(root.children()[0].get(), d);
    EXPECT_EQ(root.children()[1].get(), b);
    EXPECT_EQ(root.children()[2].get(), a) << "same z keeps the order of arrival";
    EXPECT_EQ(root.children()[3].get(), c);
    EXPECT_EQ(root.getChildByTag(7), a);
    c->setTag(7);
    EXPECT_EQ(root.getChildByTag(7), a) << "the earliest child of a tag wins";
    // Lookups must follow tags changed after the child was added: tag 7 passes to c, and a is
    // found under 8 only.
    a->setTag(8);
    EXPECT_EQ(root.getChildByTag(7), c);
    EXPECT_EQ(root.getChildByTag(8), a);
    // Changing z on a child already in the tree moves it within the list: d goes from the front
    // (-1) to the back (5).
    d->setLocalZOrder(5);
    EXPECT_EQ(root.children().back().get(), d);
}

TEST_F(NodeTree, ManyTagsStayFindable) {
    Node root;
    for (int i = 1; i <= 9999; ++i) {
        root.addChild(Node::create(), 0, i);
    }
    // Samples eleven tags spread over the range, from 1 to 9971, instead of looking up each one.
    for (int i = 1; i <= 9999; i += 997) {
        ASSERT_NE(root.getChildByTag(i), nullptr);
        EXPECT_EQ(root.getChildByTag(i)->tag(), i);
    }
    EXPECT_EQ(root.getChildByTag(10000), nullptr);
}

TEST_F(SpritePictures, UnknownPictureHasSizeZeroAndTextureSwapKeepsSize) {
    auto unknown = Sprite::create("no-such-picture-anywhere.png");
    EXPECT_EQ(unknown->contentSize(), Size(0, 0));
    EXPECT_FALSE(unknown->texture()->known);

    auto s = Sprite::create("no-such-picture-anywhere.png");
    // The size is set by hand to differ from the unknown picture's 0 x 0, so a swap that took over
    // the new picture's size would show.
    s->setContentSize({30, 40});
    s->setTexture("other-unknown.png");
    EXPECT_EQ(s->contentSize(), Size(30, 40)) << "texture swap replaces only the texture";
    EXPECT_EQ(s->pictureName(), "other-unknown.png");
}

TEST_F(EngineTest, RemovedNodeTakesItsActionsAndCallbacks) {
    int calls = 0;
    auto* n = scene_->addChild(Node::create());
    // Two sources feed the same counter, an action that fires after each 0.1 s and a callback that
    // runs each frame, so a survivor of either kind is noticed.
    n->runAction(act::repeatForever(act::seq(act::wait(0.1), act::call([&] { ++calls; }))));
    n->schedule("tick", [&](float) { ++calls; });
    frames(1);
    // The single call is the tick; the action is still in its wait.
    EXPECT_EQ(calls, 1);
    // Removed from inside its own callback: nothing of it runs afterwards.
    n->scheduleOnce(
        "bye", [n](float) { n->removeFromParent(); }, 0);
    frames(1);
    // Read only after the removal frame, because whether the tick ran before "bye" in that frame
    // is not what is tested. From here on n is not used again.
    const int after = calls;
    frames(30);
    EXPECT_EQ(calls, after);
    EXPECT_EQ(scene_->childCount(), 0u);
    // Even with nothing firing, an entry left behind would show here: the scheduler must be empty.
    EXPECT_EQ(director().scheduler().size(), 0u);
}

TEST_F(EngineTest, ReplacingTheSceneFromACallbackIsSafe) {
    auto* n = scene_->addChild(Node::create());
    n->setName("old");
    int oldCalls = 0;
    // The callback belongs to a node of the very scene it replaces, so the engine must cope with
    // the old scene being given up while its code is running. The counter lives in the test, not
    // in the node, and can be read afterwards.
    n->schedule("tick", [&](float) {
        ++oldCalls;
        auto next = Scene::create();
        next->addChild(Node::create())->setName("new");
        director().replaceScene(std::move(next));
    });
    // Gives the old node a running action as well, so the replacement happens with both kinds of
    // work pending.
    n->runAction(act::repeatForever(act::rotateBy(1, 90)));
    frames(1);
    EXPECT_EQ(oldCalls, 1);
    ASSERT_NE(director().runningScene(), nullptr);
    EXPECT_EQ(director().runningScene()->children().front()->name(), "new");
    frames(5);
    // A tick that survived would count again and put in yet another scene on each of the five
    // frames.
    EXPECT_EQ(oldCalls, 1);
}

TEST_F(SpritePictures, SpritesKeepTheirPictureWhenTheSearchPathChanges) {
    auto s = Sprite::create("no-such-picture-anywhere.png");
    // The search paths are engine-wide, so they are saved here and put back at the end.
    const auto paths = assets::searchPaths();
    assets::setSearchPaths({std::filesystem::path(GF_GAME_ASSETS_DIR)}); // empties the cache
    EXPECT_EQ(s->pictureName(), "no-such-picture-anywhere.png") << "the old texture is still valid";
    assets::setSearchPaths(paths);
}

namespace {

// The scene-entered event shows the name the game gave the scene, whatever
// its first child is.
TEST(SceneTrace, ShowsTheNameTheGameGaveTheScene) {
    // A null firstChild means the scene gets no child; shown is the whole trace line expected.
    struct Case {
        const char* sceneName;
        const char* traceName;
        const char* firstChild;
        const char* shown;
    };
    // The trace name is shown when the scene has no name of its own. With neither, the line is the
    // bare word "scene", without a trailing space.
    const Case cases[] = {
        {"", "Home_screen", "background", "scene Home_screen"},
        {"menu", "", "Home_screen", "scene menu"},
        {"", "", nullptr, "scene"},
    };
    for (const Case& c : cases) {
        // Made anew in each round and before the scene starts, so it sees the scene-entered event
        // and holds no lines from the round before.
        enginetest::Captured captured;
        auto scene = eng::Scene::create();
        scene->setName(c.sceneName);
        scene->setTraceName(c.traceName);
        if (c.firstChild) {
            scene->addChild(eng::Node::create())->setName(c.firstChild);
        }
        eng::director().runWithScene(std::move(scene));
        // Comparing the whole list also fails on a second, unexpected trace line.
        EXPECT_EQ(captured.trace.lines(), std::vector<std::string>{c.shown}) << c.shown;
    }
}

} // namespace
