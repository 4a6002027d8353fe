#include "core_fixture.h"

#include <algorithm>
#include <cmath>
#include <engine/Action.h>
#include <engine/Sprite.h>
#include <functional>
#include <vector>

using namespace eng;
using enginetest::EngineTest;

namespace {

// The frame (1-based) in which `done` first became true, or -1.
int frameWhen(const std::function<bool()>& done, int limit) {
    for (int f = 1; f <= limit; ++f) {
        director().stepFrame(1.0 / 60.0);
        if (done()) {
            return f;
        }
    }
    return -1;
}

} // namespace

TEST_F(EngineTest, TimingsCompleteInTheirFrame) {
    struct Case {
        const char* what;
        double duration;
        int frame;
    };
    const Case cases[] = {{"0.5 s move", 0.5, 30},
                          {"1 s", 1.0, 60},
                          {"0.2 s", 0.2, 12},
                          {"0.8 s", 0.8, 48},
                          {"10 s", 10.0, 600}};
    for (const auto& c : cases) {
        auto* n = scene_->addChild(Node::create());
        n->runAction(act::moveBy(c.duration, {100, 0}));
        EXPECT_EQ(frameWhen([n] { return n->positionX() == 100.0f; }, 2000), c.frame) << c.what;
        n->removeFromParent();
    }
    bool fired = false;
    scene_->scheduleOnce(
        "once", [&](float) { fired = true; }, 1.0);
    EXPECT_EQ(frameWhen([&] { return fired; }, 200), 60) << "1 s one-shot";
}

TEST_F(EngineTest, RepeatingLoopDoesNotDriftOverAnHour) {
    // A 12 s cloud loop: move out for 6 s and back for 6 s, forever.
    auto* cloud = scene_->addChild(Node::create());
    cloud->runAction(act::repeatForever(act::seq(act::moveBy(6, {300, 0}), act::moveBy(6, {-300, 0}))));
    int loops = 0;
    scene_->schedule(
        "count", [&](float) { ++loops; }, 12.0);
    const int hour = 60 * 60 * 60;
    frames(hour);
    EXPECT_EQ(loops, 300);
    // After exactly 300 loops the cloud is back where it started, and one
    // frame later it has moved by one frame's share, not more or less.
    EXPECT_NEAR(cloud->positionX(), 0.0f, 0.05f);
    frames(360);
    EXPECT_NEAR(cloud->positionX(), 300.0f, 0.05f);
}

TEST_F(EngineTest, SequencesLoseNoFrame) {
    auto* n = scene_->addChild(Node::create());
    int at = -1;
    n->runAction(act::seq(act::moveBy(0.5, {10, 0}), act::moveBy(0.5, {10, 0}),
                          act::call([&] { at = static_cast<int>(director().frameCount()); })));
    frames(31);
    EXPECT_NEAR(n->positionX(), 10.0f + 10.0f / 30.0f, 1e-4) << "the second part moves in frame 31";
    frames(29);
    EXPECT_EQ(at, 60);
    EXPECT_EQ(n->positionX(), 20.0f);
}

TEST_F(EngineTest, MovesStackAndASingleMoveEndsOnItsGoal) {
    auto* n = scene_->addChild(Node::create());
    n->setPosition(0.1f, 0.3f);
    n->runAction(act::moveTo(1.0, {0.3f, 0.7f}));
    frames(60);
    EXPECT_EQ(n->position(), Vec2(0.3f, 0.7f)) << "exactly on the goal";

    auto* b = scene_->addChild(Node::create());
    b->runAction(act::moveBy(10, {0, 1000})); // rising
    b->runAction(act::moveBy(0.5, {500, 0})); // flying off sideways
    frames(30);
    EXPECT_NEAR(b->positionX(), 500, 1e-3);
    EXPECT_NEAR(b->positionY(), 50, 1e-2) << "the rise goes on while the other move runs";
}

TEST_F(EngineTest, ExactEndValuesAndToActionsStartWhenTheirTurnComes) {
    auto* n = scene_->addChild(Node::create());
    n->setScale(0.7f);
    n->runAction(act::seq(act::scaleTo(0.3, 0.6f), act::scaleTo(0.3, 0.0f), act::scaleTo(0.2, 1.0f)));
    frames(18);
    EXPECT_EQ(n->scale(), 0.6f);
    frames(18);
    EXPECT_EQ(n->scaleX(), 0.0f);
    EXPECT_EQ(n->scaleY(), 0.0f);
    frames(12);
    EXPECT_EQ(n->scale(), 1.0f);
    n->runAction(act::easeBackInOut(act::rotateTo(0.5, -3.0f)));
    frames(30);
    EXPECT_EQ(n->rotation(), -3.0f);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST(Eases, SamplePoints) {
    struct Case {
        double t;
        double backOut;
        double backInOut;
        double inOut2;
    };
    // Back overshoot 1.70158 (in-out scales it by 1.525).
    const Case cases[] = {
        {0.0, 0.0, 0.0, 0.0},
        {0.25, 0.8174097, -0.0996818, 0.125},
        {0.5, 1.0876975, 0.5, 0.5},
        {1.0, 1.0, 1.0, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(act::easeBackOutCurve(c.t), c.backOut, 1e-6) << c.t;
        EXPECT_NEAR(act::easeBackInOutCurve(c.t), c.backInOut, 1e-6) << c.t;
        EXPECT_NEAR(act::easeInOutCurve(c.t, 2.0f), c.inOut2, 1e-9) << c.t;
    }
    // The in-out back curve dips below 0 early on and rises above 1 late.
    EXPECT_LT(act::easeBackInOutCurve(0.1), 0.0);
    EXPECT_GT(act::easeBackInOutCurve(0.9), 1.0);
    EXPECT_GT(act::easeBackOutCurve(0.8), 1.0);
}

TEST_F(EngineTest, FrameAnimationOnceEndsOnItsLastFrame) {
    auto* s = scene_->addChild(Sprite::create("a.png"));
    s->runAction(act::seq(act::wait(0.5), act::animate({"b.png", "c.png"}, 0.5)));
    frames(29);
    EXPECT_EQ(s->pictureName(), "a.png");
    frames(1);
    EXPECT_EQ(s->pictureName(), "b.png");
    frames(30);
    EXPECT_EQ(s->pictureName(), "c.png");
    frames(120);
    EXPECT_EQ(s->pictureName(), "c.png");

    auto* t = scene_->addChild(Sprite::create("a.png"));
    t->runAction(act::animateForever({"x.png", "y.png", "z.png"}, 1.0));
    frames(1);
    EXPECT_EQ(t->pictureName(), "x.png");
    frames(179);
    EXPECT_EQ(t->pictureName(), "x.png") << "the next round shows its first frame at 3 s";
}

TEST_F(EngineTest, SchedulerKeepsPendingNamesAndOrder) {
    std::vector<std::string> order;
    scene_->scheduleOnce(
        "a", [&](float) { order.push_back("a"); }, 1.0);
    frames(30);
    scene_->scheduleOnce(
        "a", [&](float) { order.push_back("a2"); }, 1.0); // already pending: no change
    scene_->schedule(
        "b", [&](float) { order.push_back("b"); }, 0.5);
    scene_->schedule(
        "b", [&](float) { order.push_back("b2"); }, 0.1); // not doubled
    frames(30);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"})) << "callbacks run in scheduling order";
    EXPECT_EQ(scene_->scheduledNames(), std::vector<std::string>{"b"});
    // Delay 0 means the next frame's callback phase.
    bool next = false;
    scene_->scheduleOnce(
        "now", [&](float) { next = true; }, 0);
    EXPECT_FALSE(next);
    frames(1);
    EXPECT_TRUE(next);
}

TEST_F(EngineTest, StoppedLoopFreezesEverything) {
    auto* n = scene_->addChild(Node::create());
    n->runAction(act::moveBy(1, {60, 0}));
    int ticks = 0;
    n->schedule("t", [&](float) { ++ticks; });
    frames(10);
    director().stopAnimation();
    frames(100);
    EXPECT_EQ(ticks, 10);
    EXPECT_NEAR(n->positionX(), 10, 1e-3);
    director().startAnimation();
    frames(50);
    EXPECT_EQ(n->positionX(), 60.0f);
}

// Repeat forever of a short sequence runs as one compact record (a flat one
// when its parts are scales); it must do exactly what the general repeat of
// the same sequence does, frame by frame.
TEST_F(EngineTest, RepeatForeverOfASequenceMatchesTheGeneralRepeat) {
    struct Case {
        const char* what;
        std::function<ActionPtr(int& calls)> make;
    };
    const Case cases[] = {
        {"scale pulse", [](int&) { return act::seq(act::scaleTo(0.5, 1.1f), act::scaleTo(0.5, 0.9f)); }},
        {"scales of x and y apart, one of them instant",
         [](int&) {
             return act::seq(act::scaleTo(0.2, 2.0f, 0.5f), act::scaleTo(0.0, 1.0f),
                             act::scaleTo(0.45, 0.3f, 1.7f));
         }},
        {"scales without duration (one round a frame)",
         [](int&) { return act::seq(act::scaleTo(0.0, 2.0f), act::scaleTo(0.0, 0.5f)); }},
        {"five scales (more than one record holds)",
         [](int&) {
             return act::seq(act::scaleTo(0.1, 1.1f), act::scaleTo(0.1, 1.2f), act::scaleTo(0.1, 1.3f),
                             act::scaleTo(0.1, 1.4f), act::scaleTo(0.1, 1.5f));
         }},
        {"moves, a jump and a rotation",
         [](int&) {
             return act::seq(act::moveBy(0.3, {7.3f, -1.1f}), act::jumpBy(0.7, {3, 0}, 20, 2),
                             act::rotateBy(0.25, 33.3f), act::moveTo(0.4, {5, 5}));
         }},
        {"eases and a wait",
         [](int&) {
             return act::seq(act::easeBackOut(act::scaleTo(0.35, 1.3f)), act::wait(0.1),
                             act::easeInOut(act::scaleTo(0.35, 0.7f, 0.8f), 2.0f));
         }},
        {"instants and a call",
         [](int& calls) {
             return act::seq(act::hide(), act::wait(0.2), act::show(), act::call([&calls] { ++calls; }));
         }},
        {"only instants (one round a frame)",
         [](int& calls) { return act::seq(act::call([&calls] { ++calls; }), act::hide()); }},
        {"a part that never ends",
         [](int&) {
             return act::seq(act::moveBy(0.2, {1, 2}), act::repeatForever(act::rotateBy(0.3, 10)));
         }},
    };
    constexpr int kRounds = 1000000;
    for (const auto& c : cases) {
        int compactCalls = 0;
        int generalCalls = 0;
        auto* compact = scene_->addChild(Node::create());
        auto* general = scene_->addChild(Node::create());
        // "To" actions start from what the node shows.
        compact->setScale(0.8f, 1.2f);
        general->setScale(0.8f, 1.2f);
        compact->runAction(act::repeatForever(c.make(compactCalls)));
        general->runAction(act::repeat(c.make(generalCalls), kRounds));
        // Frames of uneven length, so that parts end between frame starts.
        for (int f = 0; f < 400; ++f) {
            director().stepFrame(f % 3 == 0 ? 1.0 / 30.0 : 1.0 / 60.0);
            ASSERT_EQ(compact->position(), general->position()) << c.what << ", frame " << f;
            ASSERT_EQ(compact->scaleX(), general->scaleX()) << c.what << ", frame " << f;
            ASSERT_EQ(compact->scaleY(), general->scaleY()) << c.what << ", frame " << f;
            ASSERT_EQ(compact->rotation(), general->rotation()) << c.what << ", frame " << f;
            ASSERT_EQ(compact->isVisible(), general->isVisible()) << c.what << ", frame " << f;
            ASSERT_EQ(compactCalls, generalCalls) << c.what << ", frame " << f;
        }
        EXPECT_EQ(compact->numberOfRunningActions(), 1u) << c.what;
        compact->removeFromParent();
        general->removeFromParent();
        frames(1);
    }
}

// Actions freed in a random order are reused lowest address first, so a
// field built after a random teardown lies in memory in the order it was
// built, as a fresh one does.
TEST_F(EngineTest, ActionsMadeAfterARandomTeardownComeInAddressOrder) {
    constexpr int kOld = 64;
    std::vector<Node*> old;
    for (int i = 0; i < kOld; ++i) {
        old.push_back(scene_->addChild(Node::create()));
        old.back()->runAction(act::moveBy(100, {1, 1}));
    }
    frames(1);
    // A fixed shuffle: every 37th node, modulo 64.
    for (int k = 0; k < kOld; ++k) {
        old[static_cast<std::size_t>((k * 37) % kOld)]->removeFromParent();
    }
    frames(1);
    std::vector<const void*> made;
    for (int i = 0; i < kOld / 2; ++i) {
        made.push_back(scene_->addChild(Node::create())->runAction(act::moveBy(100, {1, 1})));
    }
    EXPECT_TRUE(std::is_sorted(made.begin(), made.end(), std::less<>{}));
}

// Nodes act in the order they got their first action, also when a node's
// only action is a pulse: a callback that stops two pulses in the middle of
// the phase finds the earlier node already stepped and the later one not.
TEST_F(EngineTest, ACallbackStopsPulsesInTheOrderOfThePhase) {
    auto pulse = [] {
        return act::repeatForever(act::seq(act::scaleTo(0.5, 1.5f), act::scaleTo(0.5, 1.0f)));
    };
    auto* earlier = scene_->addChild(Node::create());
    auto* stopper = scene_->addChild(Node::create());
    auto* later = scene_->addChild(Node::create());
    auto* witness = scene_->addChild(Node::create());
    earlier->runAction(pulse());
    stopper->runAction(act::seq(act::wait(0.25), act::call([&] {
                                    earlier->stopAllActions();
                                    later->stopAllActions();
                                })));
    later->runAction(pulse());
    witness->runAction(pulse());
    frames(14);
    const float before = witness->scale();
    frames(1);
    EXPECT_EQ(earlier->scale(), witness->scale()) << "stepped in frame 15 before the callback";
    EXPECT_EQ(later->scale(), before) << "stopped in frame 15 before its step";
    frames(10);
    EXPECT_EQ(earlier->numberOfRunningActions(), 0u);
    EXPECT_EQ(later->scale(), before);
}
