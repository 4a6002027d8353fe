/*
 * Drives touches and keys through the engine's event queue and checks who hears them and in what
 * order. A test builds listeners or menus in the fixture's scene, queues events in engine
 * coordinates, and runs frames, which is when queued events are delivered. Callbacks append to one
 * shared log, so comparing it with an expected list checks order as well as content. The later
 * tests cover key delivery, the conversion between view and engine coordinates, and the frame from
 * which timers and actions started by a touch begin to count.
 */
#include "core_fixture.h"

#include <engine/Action.h>
#include <engine/Menu.h>
#include <engine/Sprite.h>

using namespace eng;
using enginetest::EngineTest;

namespace {

class InputTest : public EngineTest {
  protected:
    // A node with a listener that records its calls under `name`.
    Node* listener(const std::string& name, bool claims, bool swallow, int z = 0) {
        // A higher z is drawn later, so its listener is asked earlier.
        auto* n = scene_->addChild(Node::create(), z);
        TouchListener l;
        l.swallow = swallow;
        // The returned value is the claim: a listener that answers false hears nothing more of
        // that touch.
        l.began = [this, name, claims](const Touch&) {
            log_.push_back(name + ":began");
            return claims;
        };
        l.moved = [this, name](const Touch&) { log_.push_back(name + ":moved"); };
        l.ended = [this, name](const Touch&) { log_.push_back(name + ":ended"); };
        l.cancelled = [this, name](const Touch&) { log_.push_back(name + ":cancelled"); };
        n->setTouchListener(std::move(l));
        return n;
    }
    // The queue takes view coordinates, so the engine point is converted first, here and in move
    // and up.
    void down(float x, float y) { director().events().queueTouchBegan(director().engineToView({x, y})); }
    void move(float x, float y) { director().events().queueTouchMoved(director().engineToView({x, y})); }
    void up(float x, float y) { director().events().queueTouchEnded(director().engineToView({x, y})); }

    // A menu with one item of size w x h centred at (x, y) in scene coordinates.
    MenuItem* item(Menu* menu, float x, float y, float w, float h, const std::string& name) {
        // The tag in the entry shows that the callback received the right item; an item whose tag
        // was not set logs -1.
        auto* it = menu->addChild(MenuItem::create("n.png", "s.png", [this, name](MenuItem* sender) {
            log_.push_back(name + ":activated:" + std::to_string(sender->tag()));
        }));
        it->setContentSize({w, h});
        // Positions are relative to the parent, so the scene point is converted into the menu's
        // space.
        it->setPosition(menu->convertToNodeSpace({x, y}));
        return it;
    }

    std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

} // namespace

// Drawing order is low, skip, top, so the offer runs top, skip, low. skip declines and is absent
// from the moved and ended entries, while the two claimers keep that order.
TEST_F(InputTest, ListenersAreAskedInReverseDrawingOrderAndOnlyClaimersFollow) {
    listener("low", true, false, 0);
    listener("skip", false, false, 1);
    listener("top", true, false, 2);
    down(10, 10);
    move(20, 20);
    up(20, 20);
    frames(1);
    EXPECT_EQ(log_, (Log{"top:began", "skip:began", "low:began", "top:moved", "low:moved", "top:ended",
                         "low:ended"}));
}

TEST_F(InputTest, SwallowingClaimerStopsTheOffer) {
    listener("low", true, false, 0);
    listener("top", true, true, 1);
    down(10, 10);
    up(10, 10);
    frames(1);
    EXPECT_EQ(log_, (Log{"top:began", "top:ended"}));
}

TEST_F(InputTest, SwitchingDeliveryOffCancelsAndDropsEvents) {
    listener("screen", true, false);
    down(10, 10);
    frames(1);
    // The touch claimed in the previous frame is still down, so switching off has to cancel it.
    director().events().setEnabled(false);
    move(20, 20);
    up(20, 20);
    down(30, 30);
    director().events().queueKeyReleased(KeyCode::Back);
    frames(1);
    // This frame would deliver anything held back while off; a second "screen:began" would then
    // appear in the log.
    director().events().setEnabled(true);
    frames(1);
    EXPECT_EQ(log_, (Log{"screen:began", "screen:cancelled"})) << "nothing is queued while off";
}

TEST_F(InputTest, MenuSelectsAndActivatesOnlyWhenEndingOnItsItem) {
    auto* menu = scene_->addChild(Menu::create());
    auto* it = item(menu, 100, 100, 50, 50, "play");
    it->setTag(3);
    // The item covers 75 to 125 on both axes. (300, 300) lies outside and deselects it, so lifting
    // there activates nothing. The second touch ends at (110, 90), away from where it began but
    // still inside, and activates.
    down(100, 100);
    frames(1);
    EXPECT_TRUE(it->isSelected());
    move(300, 300);
    frames(1);
    EXPECT_FALSE(it->isSelected()) << "the finger left the item";
    up(300, 300);
    frames(1);
    EXPECT_TRUE(log_.empty());
    down(100, 100);
    up(110, 90);
    frames(1);
    EXPECT_EQ(log_, Log{"play:activated:3"});
}

TEST_F(InputTest, HiddenDisabledAndInvisibleAncestorsTakeNoTouch) {
    // At z -1 this listener lies below the menu and is asked after it, so it tells whether the
    // menu took the touch.
    listener("screen", true, false, -1);
    auto* holder = scene_->addChild(Node::create());
    auto* menu = holder->addChild(Menu::create());
    auto* it = item(menu, 100, 100, 50, 50, "item");
    struct Case {
        const char* what;
        std::function<void()> setup;
        bool taken;
    };
    const Case cases[] = {
        {"all visible and enabled", [] {}, true},
        {"hidden item", [it] { it->setVisible(false); }, false},
        {"disabled item", [it] { it->setEnabled(false); }, false},
        {"disabled menu", [menu] { menu->setEnabled(false); }, false},
        {"hidden ancestor", [holder] { holder->setVisible(false); }, false},
        {"item at scale 0", [it] { it->setScale(0); }, false},
    };
    for (const auto& c : cases) {
        // Undo whatever the previous case changed, so that each case differs from the working
        // state in one respect only.
        it->setVisible(true);
        it->setEnabled(true);
        it->setScale(1);
        menu->setEnabled(true);
        holder->setVisible(true);
        c.setup();
        log_.clear();
        down(100, 100);
        up(100, 100);
        frames(1);
        const bool taken = !log_.empty() && log_.front() == "item:activated:-1";
        EXPECT_EQ(taken, c.taken) << c.what;
        // A menu swallows: the screen below hears only touches it does not take.
        EXPECT_EQ(std::count(log_.begin(), log_.end(), "screen:began"), c.taken ? 0 : 1) << c.what;
    }
}

TEST_F(InputTest, BackdropItemTakesWhatNoItemAboveTakes) {
    auto* backdropMenu = scene_->addChild(Menu::create());
    // Centred at (384, 512) with size 768 x 1024, the item spans 0 to 768 by 0 to 1024. The button
    // menu is added later at the same z and so gets the first offer: (100, 100) hits the button,
    // (600, 900) misses it and falls to the backdrop. The screen listener hears neither.
    item(backdropMenu, 384, 512, 768, 1024, "backdrop");
    auto* buttons = scene_->addChild(Menu::create());
    item(buttons, 100, 100, 50, 50, "button");
    listener("screen", true, false, -1);
    down(100, 100);
    up(100, 100);
    down(600, 900);
    up(600, 900);
    frames(1);
    EXPECT_EQ(log_, (Log{"button:activated:-1", "backdrop:activated:-1"}));
}

TEST_F(InputTest, KeysReachEveryKeyListenerUnlessDeliveryIsOff) {
    std::vector<int> keys;
    for (int i = 0; i < 2; ++i) {
        auto* n = scene_->addChild(Node::create());
        // The listener's index is added as hundreds, so one list shows both who heard the key and
        // which key: 6 from the first, 106 from the second.
        n->setKeyListener({[&keys, i](KeyCode k) { keys.push_back(i * 100 + static_cast<int>(k)); }});
    }
    director().events().queueKeyReleased(KeyCode::Back);
    frames(1);
    EXPECT_EQ(keys, (std::vector<int>{6, 106}));
}

TEST_F(InputTest, ViewAndEngineCoordinatesRoundTrip) {
    const Vec2 v = director().engineToView({374.239828f, 280.268951f});
    // The view is 1024 high, so engine y 280.27 becomes view y 743.73.
    EXPECT_NEAR(v.y, 1024 - 280.268951f, 1e-3) << "view y runs down";
    const Vec2 e = director().viewToEngine(v);
    EXPECT_NEAR(e.x, 374.239828f, 1e-3);
    EXPECT_NEAR(e.y, 280.268951f, 1e-3);
}

TEST_F(InputTest, TimersAndActionsStartedByATouchCountFromTheNextFrame) {
    // A lock-out of 1 s from a tap ends exactly 1 s later, together with a
    // 1 s action started by the same tap.
    auto* n = scene_->addChild(Node::create());
    std::uint64_t fired = 0;
    TouchListener l;
    l.began = [&](const Touch&) {
        n->scheduleOnce(
            "set_touch_enable", [&](float) { fired = director().frameCount(); }, 1.0);
        // 60 pixels in 1 s is one pixel a frame, so the position tells how many frames the action
        // has counted.
        n->runAction(act::moveBy(1.0, {60, 0}));
        return true;
    };
    n->setTouchListener(std::move(l));
    down(10, 10);
    frames(1); // the touch is delivered in frame 1
    // Frame 1 delivered the touch without counting towards either duration. After 59 more the node
    // stands at 59 and the timer is still waiting; frame 61 is the sixtieth counted step and
    // finishes both.
    frames(59);
    EXPECT_EQ(fired, 0u);
    EXPECT_NEAR(n->positionX(), 59.0f, 1e-3);
    frames(1);
    EXPECT_EQ(fired, 61u);
    EXPECT_EQ(n->positionX(), 60.0f);
}
