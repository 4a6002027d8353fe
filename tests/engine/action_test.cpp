#include "core_fixture.h"

#include <algorithm>
#include <cmath>
#include <engine/Action.h>
#include <engine/Sprite.h>
#include <functional>
#include <string>
#include <type_traits>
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
        double in2;
        double out2;
    };
    // Back overshoot 1.70158 (in-out scales it by 1.525).
    const Case cases[] = {
        {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
        {0.25, 0.8174097, -0.0996818, 0.125, 0.0625, 0.4375},
        {0.5, 1.0876975, 0.5, 0.5, 0.25, 0.75},
        {1.0, 1.0, 1.0, 1.0, 1.0, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(act::easeBackOutCurve(c.t), c.backOut, 1e-6) << c.t;
        EXPECT_NEAR(act::easeBackInOutCurve(c.t), c.backInOut, 1e-6) << c.t;
        EXPECT_NEAR(act::easeInOutCurve(c.t, 2.0f), c.inOut2, 1e-9) << c.t;
        EXPECT_NEAR(act::easeInCurve(c.t, 2.0f), c.in2, 1e-9) << c.t;
        EXPECT_NEAR(act::easeOutCurve(c.t, 2.0f), c.out2, 1e-9) << c.t;
    }
    // The in-out back curve dips below 0 early on and rises above 1 late.
    EXPECT_LT(act::easeBackInOutCurve(0.1), 0.0);
    EXPECT_GT(act::easeBackInOutCurve(0.9), 1.0);
    EXPECT_GT(act::easeBackOutCurve(0.8), 1.0);
}

// Whole rates are products (the same bits everywhere); other rates are the
// maths library's pow.
TEST(Eases, WholeRatesAreProducts) {
    const auto square = [](double t) { return t * t; };
    struct Case {
        float rate;
        // The product the rate's power is, or null for pow.
        std::function<double(double)> product;
    };
    const Case cases[] = {
        {1.0f, [](double t) { return t; }},
        {2.0f, square},
        {3.0f, [&](double t) { return t * square(t); }},
        {4.0f, [&](double t) { return square(square(t)); }},
        {5.0f, [&](double t) { return t * square(square(t)); }},
        {16.0f, [&](double t) { return square(square(square(square(t)))); }},
        {2.5f, nullptr},
        {0.5f, nullptr},
        {0.0f, nullptr},
        {-2.0f, nullptr},
        {17.0f, nullptr},
    };
    for (const auto& c : cases) {
        for (double t : {0.0, 0.1, 1.0 / 3.0, 0.5, 0.7, 0.999999, 1.0, 1.7}) {
            const double pow = std::pow(t, static_cast<double>(c.rate));
            const double got = act::ratePower(t, c.rate);
            if (c.product) {
                EXPECT_EQ(got, c.product(t)) << c.rate << " at " << t;
                EXPECT_NEAR(got, pow, 4e-16 * c.rate * std::max(1.0, pow)) << c.rate << " at " << t;
            } else {
                EXPECT_EQ(got, pow) << c.rate << " at " << t;
            }
        }
    }
}

// Eases take interval actions by type: easing a sequence, a repeat or a call
// does not compile.
static_assert(std::is_invocable_v<decltype(&act::easeBackOut), IntervalPtr>);
static_assert(!std::is_invocable_v<decltype(&act::easeBackOut), ActionPtr>);
static_assert(!std::is_invocable_v<decltype(&act::easeInOut), ActionPtr, float>);
static_assert(!std::is_invocable_v<decltype(&act::ease), ActionPtr, Ease>);
static_assert(std::is_same_v<decltype(act::seq(act::wait(1.0))), ActionPtr>);

// Each ease maps the progress through its curve (an ease of an ease through
// the outer curve first) and ends on the exact goal.
TEST_F(EngineTest, EasesMapTheProgressThroughTheirCurve) {
    struct Case {
        const char* what;
        IntervalPtr (*make)(IntervalPtr);
        double (*curve)(double);
    };
    const Case cases[] = {
        {"in", [](IntervalPtr a) { return act::easeIn(std::move(a), 2.5f); },
         [](double t) { return act::easeInCurve(t, 2.5f); }},
        {"out", [](IntervalPtr a) { return act::easeOut(std::move(a), 2.5f); },
         [](double t) { return act::easeOutCurve(t, 2.5f); }},
        {"in-out", [](IntervalPtr a) { return act::easeInOut(std::move(a), 3.0f); },
         [](double t) { return act::easeInOutCurve(t, 3.0f); }},
        {"back out", act::easeBackOut, act::easeBackOutCurve},
        {"back in-out", act::easeBackInOut, act::easeBackInOutCurve},
        {"back out of in", [](IntervalPtr a) { return act::easeBackOut(act::easeIn(std::move(a), 2.0f)); },
         [](double t) { return act::easeInCurve(act::easeBackOutCurve(t), 2.0f); }},
    };
    for (const auto& c : cases) {
        auto* n = scene_->addChild(Node::create());
        n->runAction(c.make(act::scaleTo(1.0, 3.0f)));
        double elapsed = 0.0;
        for (int f = 1; f < 60; ++f) {
            director().stepFrame(1.0 / 60.0);
            elapsed += 1.0 / 60.0;
            const auto expected = static_cast<float>(1.0f + (3.0 - 1.0f) * c.curve(elapsed));
            ASSERT_EQ(n->scale(), expected) << c.what << ", frame " << f;
        }
        frames(1);
        EXPECT_EQ(n->scale(), 3.0f) << c.what;
        EXPECT_EQ(n->numberOfRunningActions(), 0u) << c.what;
        n->removeFromParent();
    }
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

namespace {

template <class... A> std::vector<ActionPtr> parts(A&&... a) {
    std::vector<ActionPtr> v;
    (v.push_back(std::forward<A>(a)), ...);
    return v;
}

} // namespace

// Sequences and repeats of up to four interval actions run as one flat
// record (a smaller one when their parts are scales), a repeat forever of a
// short sequence of other parts as one compact record. Each must do exactly
// what the general sequence and repeat of the same parts do, frame by frame:
// once, a number of times and for ever. A call that does nothing, added at
// the end, keeps the general one general (and changes nothing else: it takes
// no time and leaves the time over to the next round).
TEST_F(EngineTest, FlatAndCompactRecordsMatchTheGeneralSequenceAndRepeat) {
    struct Case {
        const char* what;
        std::function<std::vector<ActionPtr>(int& calls)> make;
    };
    const Case cases[] = {
        {"scale pulse", [](int&) { return parts(act::scaleTo(0.5, 1.1f), act::scaleTo(0.5, 0.9f)); }},
        {"eased scale pulse",
         [](int&) {
             return parts(act::easeInOut(act::scaleTo(0.5, 1.1f), 2.0f),
                          act::easeBackOut(act::scaleTo(0.5, 0.9f)));
         }},
        {"a pulse whose curves have rates of their own",
         [](int&) {
             return parts(act::easeIn(act::scaleTo(0.5, 1.1f), 2.0f),
                          act::easeOut(act::scaleTo(0.5, 0.9f), 3.0f));
         }},
        {"one scale", [](int&) { return parts(act::easeIn(act::scaleTo(0.4, 1.7f), 3.0f)); }},
        {"scales of x and y apart, one of them instant",
         [](int&) {
             return parts(act::scaleTo(0.2, 2.0f, 0.5f), act::scaleTo(0.0, 1.0f),
                          act::scaleTo(0.45, 0.3f, 1.7f));
         }},
        {"scales without duration (one round a frame)",
         [](int&) { return parts(act::scaleTo(0.0, 2.0f), act::scaleTo(0.0, 0.5f)); }},
        {"five scales (more than one record holds)",
         [](int&) {
             return parts(act::scaleTo(0.1, 1.1f), act::scaleTo(0.1, 1.2f), act::scaleTo(0.1, 1.3f),
                          act::scaleTo(0.1, 1.4f), act::scaleTo(0.1, 1.5f));
         }},
        {"moves, a jump and a rotation",
         [](int&) {
             return parts(act::moveBy(0.3, {7.3f, -1.1f}), act::jumpBy(0.7, {3, 0}, 20, 2),
                          act::rotateBy(0.25, 33.3f), act::moveTo(0.4, {5, 5}));
         }},
        {"eased moves to and back (a glide)",
         [](int&) {
             return parts(act::easeBackInOut(act::moveTo(0.5, {40, 9})),
                          act::easeOut(act::moveTo(0.5, {0, 0}), 2.0f));
         }},
        {"a wait and an eased move by (a panel's slide)",
         [](int&) {
             return parts(act::wait(0.0), act::easeBackOut(act::moveBy(0.3, {-120, 0})));
         }},
        {"rotations to and by, eased",
         [](int&) {
             return parts(act::easeBackInOut(act::rotateTo(0.5, -3.0f)), act::rotateBy(0.25, 12.5f),
                          act::easeInOut(act::rotateTo(0.5, 3.0f), 1.5f));
         }},
        {"eases and a wait",
         [](int&) {
             return parts(act::easeBackOut(act::scaleTo(0.35, 1.3f)), act::wait(0.1),
                          act::easeInOut(act::scaleTo(0.35, 0.7f, 0.8f), 2.0f));
         }},
        {"an ease of an ease",
         [](int&) {
             return parts(act::easeBackOut(act::easeIn(act::moveBy(0.4, {10, 20}), 2.0f)));
         }},
        {"a frame animation",
         [](int&) {
             return parts(act::wait(0.1), act::animate({"b.png", "c.png"}, 0.2));
         }},
        {"instants and a call",
         [](int& calls) {
             return parts(act::hide(), act::wait(0.2), act::show(), act::call([&calls] { ++calls; }));
         }},
        {"only instants (one round a frame)",
         [](int& calls) { return parts(act::call([&calls] { ++calls; }), act::hide()); }},
        {"a part that never ends",
         [](int&) {
             return parts(act::moveBy(0.2, {1, 2}), act::repeatForever(act::rotateBy(0.3, 10)));
         }},
    };
    enum class Shape { Once, ThreeTimes, Forever };
    auto shaped = [](Shape shape, std::vector<ActionPtr> p) {
        ActionPtr s = act::sequence(std::move(p));
        switch (shape) {
        case Shape::Once:
            return s;
        case Shape::ThreeTimes:
            return act::repeat(std::move(s), 3);
        case Shape::Forever:
            break;
        }
        return act::repeatForever(std::move(s));
    };
    for (const auto& c : cases) {
        for (Shape shape : {Shape::Once, Shape::ThreeTimes, Shape::Forever}) {
            const auto what = std::string(c.what) + ", shape " + std::to_string(static_cast<int>(shape));
            int compactCalls = 0;
            int generalCalls = 0;
            auto* compact = scene_->addChild(Sprite::create("a.png"));
            auto* general = scene_->addChild(Sprite::create("a.png"));
            std::vector<ActionPtr> generalParts = c.make(generalCalls);
            generalParts.push_back(act::call([] {}));
            // "To" actions start from what the node shows; a move of the
            // whole run stacks with the parts' moves.
            for (auto* n : {compact, general}) {
                n->setScale(0.8f, 1.2f);
                n->setRotation(4.0f);
                n->runAction(act::moveBy(100.0, {1000, -500}));
            }
            compact->runAction(shaped(shape, c.make(compactCalls)));
            general->runAction(shaped(shape, std::move(generalParts)));
            // Frames of uneven length, so that parts end between frame
            // starts and leave time over to the next part.
            for (int f = 0; f < 400; ++f) {
                director().stepFrame(f % 3 == 0 ? 1.0 / 37.0 : 1.0 / 60.0);
                ASSERT_EQ(compact->position(), general->position()) << what << ", frame " << f;
                ASSERT_EQ(compact->scaleX(), general->scaleX()) << what << ", frame " << f;
                ASSERT_EQ(compact->scaleY(), general->scaleY()) << what << ", frame " << f;
                ASSERT_EQ(compact->rotation(), general->rotation()) << what << ", frame " << f;
                ASSERT_EQ(compact->isVisible(), general->isVisible()) << what << ", frame " << f;
                ASSERT_EQ(compact->pictureName(), general->pictureName()) << what << ", frame " << f;
                ASSERT_EQ(compactCalls, generalCalls) << what << ", frame " << f;
                ASSERT_EQ(compact->numberOfRunningActions(), general->numberOfRunningActions())
                    << what << ", frame " << f;
            }
            compact->removeFromParent();
            general->removeFromParent();
            frames(1);
        }
    }
}

// A node runs any number of actions at once, stepped in the order they were
// started (of two that set the scale, the later one's value shows), also as
// some of them end or are stopped.
TEST_F(EngineTest, ANodeRunsAnyNumberOfActionsInTheOrderTheyStarted) {
    auto* n = scene_->addChild(Node::create());
    Action* grow = n->runAction(act::scaleTo(1.0, 2.0f));
    n->runAction(act::rotateBy(0.25, 90.0f));
    n->runAction(act::moveBy(2.0, {120, 0}));
    n->runAction(act::scaleTo(0.5, 3.0f));
    n->runAction(act::moveBy(1.0, {0, 60}));
    frames(1);
    EXPECT_EQ(n->numberOfRunningActions(), 5u);
    // The later scale starts from what the earlier one set in that frame.
    const float first = 1.0f + 1.0f / 60.0f;
    EXPECT_NEAR(n->scale(), first + (3.0f - first) / 30.0f, 1e-6f) << "the later scale's value";
    frames(14);
    EXPECT_EQ(n->rotation(), 90.0f);
    EXPECT_EQ(n->numberOfRunningActions(), 4u);
    frames(15);
    EXPECT_EQ(n->scale(), 3.0f) << "the later scale ends on its goal";
    EXPECT_EQ(n->numberOfRunningActions(), 3u);
    frames(1);
    EXPECT_NEAR(n->scale(), 1.0f + 31.0f / 60.0f, 1e-6f) << "the earlier one goes on from where it was";
    n->stopAction(grow);
    EXPECT_EQ(n->numberOfRunningActions(), 2u);
    const float stoppedAt = n->scale();
    frames(29);
    EXPECT_NEAR(n->positionX(), 60.0f, 1e-3f);
    EXPECT_NEAR(n->positionY(), 60.0f, 1e-3f);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    frames(60);
    EXPECT_NEAR(n->positionX(), 120.0f, 1e-3f);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    EXPECT_EQ(n->scale(), stoppedAt);
}

// The director steps the common actions (moves, a pulse for ever) by their
// kind, without a virtual call: a node of them alone must change exactly as
// one stepped in the general case, which a callback among its actions forces.
TEST_F(EngineTest, TheCommonActionsStepByKindAsTheGeneralCaseDoes) {
    auto pulse = [] {
        return act::repeatForever(act::seq(act::easeInOut(act::scaleTo(0.5, 1.1f), 2.0f),
                                           act::easeBackInOut(act::scaleTo(0.5, 0.9f))));
    };
    auto runCommon = [&](Node& n) {
        n.runAction(act::easeBackInOut(act::moveTo(2.0, {300, 500})));
        n.runAction(act::moveBy(1.25, {-40, 25}));
        n.runAction(pulse());
    };
    auto* known = scene_->addChild(Node::create());
    auto* general = scene_->addChild(Node::create());
    int calls = 0;
    general->runAction(act::repeatForever(act::seq(act::wait(0.1), act::call([&] { ++calls; }))));
    runCommon(*known);
    runCommon(*general);
    for (int f = 1; f <= 200; ++f) {
        frames(1);
        ASSERT_EQ(known->position(), general->position()) << "frame " << f;
        ASSERT_EQ(known->scaleX(), general->scaleX()) << "frame " << f;
        ASSERT_EQ(known->scaleY(), general->scaleY()) << "frame " << f;
    }
    EXPECT_GT(calls, 0);
    EXPECT_EQ(known->position(), (Vec2{260, 525})) << "the moves end on their goals";
    EXPECT_EQ(known->numberOfRunningActions(), 1u);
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

// The same with two actions on every node (a rise and a pulse, which step
// without guards): a callback in the middle of the phase finds the earlier
// node stepped and stops the later one before its step; an action it starts
// on a later node waits for the next frame while that node's others step.
TEST_F(EngineTest, ACallbackMeetsNodesOfSeveralActionsInTheOrderOfThePhase) {
    auto riseAndPulse = [](Node* n) {
        n->runAction(act::moveBy(10.0, {0, 600}));
        n->runAction(act::repeatForever(act::seq(act::scaleTo(0.5, 1.5f), act::scaleTo(0.5, 1.0f))));
    };
    auto* earlier = scene_->addChild(Node::create());
    auto* stopper = scene_->addChild(Node::create());
    auto* later = scene_->addChild(Node::create());
    auto* joined = scene_->addChild(Node::create());
    auto* witness = scene_->addChild(Node::create());
    riseAndPulse(earlier);
    stopper->runAction(act::seq(act::wait(0.25), act::call([&] {
                                    earlier->stopAllActions();
                                    later->stopAllActions();
                                    joined->runAction(act::moveBy(1.0, {600, 0}));
                                })));
    riseAndPulse(later);
    riseAndPulse(joined);
    riseAndPulse(witness);
    frames(14);
    const float scaleBefore = witness->scale();
    const Vec2 placeBefore = witness->position();
    frames(1);
    EXPECT_EQ(earlier->scale(), witness->scale()) << "stepped in frame 15 before the callback";
    EXPECT_EQ(earlier->position(), witness->position());
    EXPECT_EQ(later->scale(), scaleBefore) << "stopped in frame 15 before its step";
    EXPECT_EQ(later->position(), placeBefore);
    EXPECT_EQ(joined->scale(), witness->scale()) << "its own actions stepped in frame 15";
    EXPECT_EQ(joined->position(), witness->position()) << "the new move waits for frame 16";
    frames(1);
    EXPECT_NEAR(joined->positionX() - witness->positionX(), 10.0f, 1e-4f);
    EXPECT_EQ(joined->numberOfRunningActions(), 3u);
    EXPECT_EQ(later->numberOfRunningActions(), 0u);
    EXPECT_EQ(later->scale(), scaleBefore);
}
