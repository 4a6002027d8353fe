// The activity hub, its bubble field and the rate-us popup, driven in process.
#include "game_fixture.h"

#include <engine/Menu.h>
#include <engine/Sprite.h>
#include <framework/BubbleField.h>
#include <framework/Setting_Playarea.h>
#include <screens/Home_screen.h>
#include <screens/Rate_Us_Popup_screen.h>
#include <screens/level_screen.h>

namespace {

using game::BubbleField;
using game::level_screen;

// Plays the activity hub as a user would, with queued presses, moves, lifts and back keys, and
// checks the chosen tile, the scheduled scene change, the bubbles and the rate-us popup. Input
// takes effect in the next stepped frame, so many tests count frames exactly, above all around the
// hub's first frame and the delay before the tile particle. Bubbles can be spawned directly and
// pinned to a point to make hits predictable. Tests that loop over cases rebuild the runtime for
// each one and count trace lines from a mark.
class HubTest : public gametest::GameTest {
  protected:
    // Adds half the size to the origin: a box from y 530.6 to 870.6 has its middle at 700.6.
    static eng::Vec2 centre(const eng::Node& node) {
        const eng::Rect box = node.worldBoundingBox();
        return {box.origin.x + box.size.width / 2.0f, box.origin.y + box.size.height / 2.0f};
    }
    // Press, move and lift are queued separately, unlike tap(), so a test can hold the finger down
    // for a chosen number of frames. Points are converted because the event queue takes view
    // coordinates.
    static void down(eng::Vec2 p) {
        eng::director().events().queueTouchBegan(eng::director().engineToView(p));
    }
    static void move(eng::Vec2 p) {
        eng::director().events().queueTouchMoved(eng::director().engineToView(p));
    }
    static void up(eng::Vec2 p) { eng::director().events().queueTouchEnded(eng::director().engineToView(p)); }

    // Spawns a bubble now and holds it still at p (host coordinates).
    static eng::Sprite* bubble_at(BubbleField& field, eng::Vec2 p) {
        field.tag_genarate();
        // Bubbles are numbered from 1 and bubble_count() is the index of the newest, so this is
        // the one just spawned, even after the table has wrapped.
        eng::Sprite* b = field.bubble(field.bubble_count());
        // The actions must stop first; a running move would carry the bubble away from p in the
        // next frame.
        b->stopAllActions();
        b->setPosition(p);
        return b;
    }

    // Trace lines from now on: since(mark()).
    std::size_t mark() const { return trace_.lines().size(); }
    // from must be an earlier mark() of the same test. The trace belongs to the fixture and
    // outlives each runtime, so lines from previous cases would otherwise be counted.
    long traced_since(std::size_t from, const std::string& line) const {
        const auto lines = trace_.lines();
        return std::count(lines.begin() + static_cast<long>(from), lines.end(), line);
    }

    // Not owned: it points into the running scene and has to be set again after SetUp(), and it
    // dangles once the scene or the runtime is gone.
    level_screen* hub = nullptr;
};

// The third tile's gate is seen only by a tap delivered in the hub's first
// frame, before lockopen has run once; from then on the tile is open.
TEST_F(HubTest, RateUsGateOnlyOnTheFirstFrame) {
    struct Case {
        int frames_before_tap;
        bool popup;
    };
    for (const Case c : {Case{0, true}, Case{1, false}, Case{30, false}}) {
        SCOPED_TRACE(c.frames_before_tap);
        SetUp();
        hub = run_screen<level_screen>();
        ASSERT_NE(hub, nullptr);
        eng::Node* tile = find(*hub, "dress_tile");
        // With 0 no frame runs here, so the tap below is delivered in the hub's very first frame.
        frames(c.frames_before_tap);
        const std::size_t from = mark();
        tap(centre(*tile));
        frames(1);
        EXPECT_EQ(hub->chosen_tile(), 3);
        EXPECT_EQ(traced_since(from, "effect level_viewtap.mp3"), 1);
        eng::Node* popup = find(*hub, "Rate_Us_Popup_screen");
        EXPECT_EQ(popup != nullptr, c.popup);
        if (popup) {
            EXPECT_EQ(popup->localZOrder(), 100);
        }
        // The tap leads either to the popup or to the scheduled scene change, not to both.
        EXPECT_EQ(hub->isScheduled("dress_replace"), !c.popup);
        // This holds in the gated case too: the tap is handled before lockopen within the frame,
        // and the state is read after both.
        EXPECT_EQ(state().get_rateus_item, 2);
        EXPECT_EQ(find(*hub, "tile_lock")->position(), eng::Vec2(2000.0f, 2000.0f));
        // Long enough for the scheduled change to fire, so the scene name below tells whether the
        // hub was left.
        seconds(1.0);
        EXPECT_EQ(traced_since(from, "particle Complete_Star_Blue_Particle.plist"), c.popup ? 0 : 1);
        EXPECT_EQ(scene_name(), c.popup ? "level_screen" : "Dressup_playarea");
        TearDown();
    }
}

TEST_F(HubTest, ReturningFindsTheThirdTileOpenAtCreation) {
    state().get_rateus_item = 2;
    hub = run_screen<level_screen>();
    EXPECT_TRUE(logged("if(get_rateus_item==2)"));
    // No frame has run yet, so the lock was moved away during creation and not by lockopen.
    EXPECT_EQ(find(*hub, "tile_lock")->position(), eng::Vec2(2000.0f, 2000.0f));
    tap(centre(*find(*hub, "dress_tile")));
    frames(1);
    EXPECT_EQ(find(*hub, "Rate_Us_Popup_screen"), nullptr);
    EXPECT_TRUE(hub->isScheduled("dress_replace"));
}

// The particle appears 0.1 s after the tap wherever last_touch is by then:
// a move or a lift within that time takes it along.
TEST_F(HubTest, TileParticleFollowsTheFingerForATenthOfASecond) {
    struct Case {
        const char* name;
        eng::Vec2 moved_to; // (0, 0): no move
        eng::Vec2 lifted_at;
        int frames_before_lift;
        eng::Vec2 expected; // (0, 0): the tap point
    };
    // A zero point stands for "not used" in the table, so no case can move or lift at the origin
    // itself.
    const eng::Vec2 none{};
    const Case cases[] = {
        {"still", none, none, 10, none},
        {"moved", {100.0f, 300.0f}, none, 10, {100.0f, 300.0f}},
        {"lifted elsewhere", {100.0f, 300.0f}, {50.0f, 60.0f}, 3, {50.0f, 60.0f}},
        {"moved after the particle", none, {50.0f, 60.0f}, 7, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        hub = run_screen<level_screen>();
        frames(2);
        const eng::Vec2 p = centre(*find(*hub, "spa_tile"));
        down(p);
        // Delivers the press. The tenth of a second is six frames at 60 per second, and the lift
        // times in the table are chosen around it.
        frames(1);
        if (c.moved_to != none) {
            move(c.moved_to);
            frames(1);
        }
        // The frame that delivered the move counts as one of the waiting frames. For "lifted
        // elsewhere" 3 - 1 = 2 more run, so the lift arrives four frames after the press, before
        // the particle. With 7 and no move it arrives eight frames after, too late to matter.
        frames(c.frames_before_lift - (c.moved_to != none ? 1 : 0));
        up(c.lifted_at != none ? c.lifted_at : p);
        frames(10);
        eng::Node* particle = find(*hub, "tile_particle");
        ASSERT_NE(particle, nullptr);
        EXPECT_EQ(particle->pictureName(), "ExplodingRing.plist");
        EXPECT_EQ(particle->localZOrder(), 5000);
        EXPECT_EQ(particle->position(), c.expected != none ? c.expected : p);
        EXPECT_EQ(hub->chosen_tile(), 1);
        // Still pending: even the longest case stops 21 frames after the first step, about a third
        // of a second, so the hub and its particle still exist.
        EXPECT_TRUE(hub->isScheduled("spa_replace"));
        TearDown();
    }
}

// With the banner strip, the tile tests use the point lowered by 40 units and
// then mapped into the hub's layer, shrunk to 0.9 about its top edge.
TEST_F(HubTest, ShrunkHubTestsTilesWithTheCorrectedMappedPoint) {
    struct Case {
        float world_y;
        bool hit;
    };
    // spa_tile spans y 530.6 to 870.6 in the hub; shrunk, 569.5 to 875.5 on screen.
    for (const Case c : {Case{900.0f, true}, Case{600.0f, false}, Case{700.0f, true}}) {
        SCOPED_TRACE(c.world_y);
        SetUp();
        state().scale_view = 0.9f;
        hub = run_screen<level_screen>();
        frames(4);
        // Stops here if the shrink is not in effect, since the tap results below would then mean
        // something else.
        ASSERT_FLOAT_EQ(hub->scaleY(), 0.9f);
        const eng::Node* tile = find(*hub, "spa_tile");
        tap({centre(*tile).x, c.world_y});
        frames(1);
        EXPECT_EQ(hub->chosen_tile(), c.hit ? 1 : 0);
        TearDown();
    }
}

TEST_F(HubTest, OverlappingBubblesPopTogetherAndTheTileUnderThemOpens) {
    hub = run_screen<level_screen>();
    frames(2);
    BubbleField& field = hub->bubble_field();
    const eng::Vec2 p = centre(*find(*hub, "makeup_tile"));
    eng::Sprite* older = bubble_at(field, p);
    // Shifted by 30 units, so that its box still covers p and one tap reaches both bubbles.
    eng::Sprite* newer = bubble_at(field, {p.x + 30.0f, p.y});
    eng::Sprite* apart = bubble_at(field, {100.0f, 100.0f});
    const int older_tag = older->tag();

    tap(p);
    frames(1);
    EXPECT_EQ(trace_count("effect Bubble_pop.mp3"), 2);
    EXPECT_EQ(log_count("bubble fuitu"), 2);
    // Newest first: the older bubble is the last hit.
    EXPECT_EQ(field.last_popped(), older_tag);
    // A popped bubble does not use up the touch: the same tap also chooses the tile below.
    EXPECT_EQ(hub->chosen_tile(), 2);
    EXPECT_TRUE(hub->isScheduled("makeup_replace"));

    frames(1);
    EXPECT_EQ(newer->pictureName(), "bubble1.png");
    // The pop pictures run from bubble1 to bubble2, after which the bubble is parked off screen;
    // it is not removed from the hub.
    seconds(0.25);
    EXPECT_EQ(older->pictureName(), "bubble2.png");
    EXPECT_EQ(older->position(), eng::Vec2(2000.0f, 2000.0f));
    EXPECT_EQ(newer->position(), eng::Vec2(2000.0f, 2000.0f));
    // The control bubble: its actions were stopped, so any change here would come from the pop
    // handling.
    EXPECT_EQ(apart->position(), eng::Vec2(100.0f, 100.0f));
    EXPECT_EQ(apart->pictureName(), "bubble.png");
}

TEST_F(HubTest, BubblesRiseInTheirLanesWithTheHubPulse) {
    hub = run_screen<level_screen>();
    seconds(0.5);
    BubbleField& field = hub->bubble_field();
    // The first bubble has just appeared after half a second. One more follows every half second,
    // so ten further seconds add 20 and make 21.
    ASSERT_EQ(field.bubble_count(), 1);
    eng::Sprite* b = field.bubble(1);
    EXPECT_EQ(b, hub->getChildByTag(1));
    EXPECT_EQ(b->name(), "bubbles[1]");
    EXPECT_EQ(b->opacity(), 250);
    EXPECT_EQ(b->localZOrder(), 0);
    EXPECT_EQ(b->numberOfRunningActions(), 2u);
    std::size_t lane = 0;
    // Finds the lane by its start point, which works only while the bubble has not moved yet.
    // Without a match the index ends at the table's size and the assertion below fails.
    while (lane < game::kBubbleLanes.size() && game::kBubbleLanes[lane].start != b->position()) {
        ++lane;
    }
    ASSERT_LT(lane, game::kBubbleLanes.size());
    seconds(10.0);
    // goal_offset is compared with the position directly, not added to the lane's start.
    EXPECT_EQ(b->position(), game::kBubbleLanes[lane].goal_offset);
    EXPECT_EQ(field.bubble_count(), 21);
}

// Past 9,999 bubbles the table wraps: the oldest bubble gives its entry and
// tag to the newcomer, so tags stay equal to table indices, the field stays at
// 9,999 bubbles and the pop test still goes newest first.
TEST_F(HubTest, TableWrapsAroundAtItsLimit) {
    hub = run_screen<level_screen>();
    BubbleField& field = hub->bubble_field();
    // Spawns without letting time pass. Only four frames are stepped in this whole test, far short
    // of the half-second pulse, so no bubble comes in unasked.
    for (int i = 0; i < BubbleField::kCapacity; ++i) {
        field.tag_genarate();
    }
    frames(1);
    ASSERT_EQ(field.bubble_count(), 9999);
    const std::size_t children = hub->childCount();
    // Marks the oldest bubble (addresses may be reused once it is gone).
    field.bubble(1)->setOpacity(100);

    field.tag_genarate();
    // The count goes back to 1 because it is the index last written, while spawned() keeps the
    // running total.
    EXPECT_EQ(field.bubble_count(), 1);
    EXPECT_EQ(field.spawned(), 10000u);
    frames(2);
    // One bubble came and one went, so the number of children is unchanged.
    EXPECT_EQ(hub->childCount(), children);
    eng::Sprite* fresh = field.bubble(1);
    EXPECT_EQ(hub->getChildByTag(1), fresh);
    EXPECT_EQ(fresh->name(), "bubbles[1]");
    // The marked bubble had opacity 100, so 250 shows that entry 1 now holds the newcomer.
    EXPECT_EQ(fresh->opacity(), 250);
    EXPECT_EQ(fresh->numberOfRunningActions(), 2u);
    long named_first = 0;
    for (const auto& child : hub->children()) {
        named_first += child->name() == "bubbles[1]";
    }
    EXPECT_EQ(named_first, 1);
    for (int t = 1; t <= BubbleField::kCapacity; ++t) {
        // Checks both directions for each index. A replaced bubble still attached with the same
        // tag could be found by the tag lookup in place of the new one.
        ASSERT_EQ(hub->getChildByTag(t), field.bubble(t)) << t;
        ASSERT_EQ(field.bubble(t)->tag(), t);
    }

    // After one more spawn: newest 2, then 1, 9999, 9998, ... down to the oldest, 3.
    field.tag_genarate();
    const eng::Vec2 p{600.0f, 100.0f};
    // Gathers the newest two and the two oldest ends of the order at one point. They pop as 2, 1,
    // 9999, 3, so the last hit has to be 3; a plain walk down the indices would end at 1.
    for (int t : {1, 2, 3, 9999}) {
        field.bubble(t)->stopAllActions();
        field.bubble(t)->setPosition(p);
    }
    tap(p);
    frames(1);
    EXPECT_EQ(trace_count("effect Bubble_pop.mp3"), 4);
    EXPECT_EQ(field.last_popped(), 3);
    // Popping does not lower the count, since it marks a place in the table and not the bubbles
    // left.
    EXPECT_EQ(field.bubble_count(), 2);
}

TEST_F(HubTest, VideoButtonLocksInputForEightTenths) {
    hub = run_screen<level_screen>();
    frames(2);
    tap(centre(*find(*hub, "video_button")));
    frames(1);
    EXPECT_TRUE(traced("effect click.mp3"));
    EXPECT_TRUE(traced("host displayVideoAds ()V"));
    // Input is switched off for the whole director, so the back key is blocked along with the
    // taps.
    EXPECT_FALSE(eng::director().events().isEnabled());

    tap(centre(*find(*hub, "spa_tile")));
    back();
    seconds(0.5);
    EXPECT_EQ(hub->chosen_tile(), 0);
    EXPECT_EQ(scene_name(), "level_screen");

    // 30 and 18 frames make the 0.8 seconds after which input is on again.
    seconds(0.3);
    EXPECT_TRUE(eng::director().events().isEnabled());
    tap(centre(*find(*hub, "spa_tile")));
    frames(1);
    EXPECT_EQ(hub->chosen_tile(), 1);
}

TEST_F(HubTest, BackKeyAndHomeButtonLeadToTheMainMenu) {
    enum class Way { HubBack, PopupBack, HiddenPopupBack, HomeButton };
    for (Way way : {Way::HubBack, Way::PopupBack, Way::HiddenPopupBack, Way::HomeButton}) {
        SCOPED_TRACE(static_cast<int>(way));
        SetUp();
        hub = run_screen<level_screen>();
        if (way == Way::PopupBack || way == Way::HiddenPopupBack) {
            tap(centre(*find(*hub, "dress_tile")));
            frames(1);
            ASSERT_NE(find(*hub, "Rate_Us_Popup_screen"), nullptr);
        }
        // Closing leaves the popup in the hub, so this covers a back key pressed while a hidden
        // popup is still a child.
        if (way == Way::HiddenPopupBack) {
            tap(centre(*find(*hub, "close_item")));
            frames(1);
        }
        // Marked after the preparation, because the close button plays the same click sound that
        // is counted below.
        const std::size_t from = mark();
        if (way == Way::HomeButton) {
            tap(centre(*find(*hub, "home_button")));
        } else {
            back();
        }
        frames(1);
        EXPECT_EQ(scene_name(), "Home_screen");
        // Exactly one change is expected, even when both the hub and a popup are there to receive
        // the key.
        EXPECT_EQ(traced_since(from, "scene Home_screen"), 1);
        EXPECT_EQ(traced_since(from, "effect click.mp3"), way == Way::HomeButton ? 1 : 0);
        TearDown();
    }
}

TEST_F(HubTest, PlayButtonAndSettingsHomeItemLeadToTheHub) {
    auto* menu = run_screen<game::Home_screen>();
    seconds(0.5); // the button grows in
    tap(centre(*find(*menu, "play_button")));
    frames(1);
    EXPECT_EQ(scene_name(), "level_screen");

    // Starts over with a fresh runtime, which makes menu a dangling pointer from here on.
    SetUp();
    auto* panel = run_screen<game::Setting_Playarea>();
    ASSERT_NE(panel, nullptr);
    // Calls the handler directly with the home item, so the panel need not be fanned out first.
    // Half a second later the hub must be running.
    panel->panel_clicked(panel->second_item);
    seconds(0.5);
    EXPECT_EQ(scene_name(), "level_screen");
}

// Builds on the hub tests' helpers, adding a way to open the popup and a check that it is put
// away.
class RatePopupTest : public HubTest {
  protected:
    // The hub with the popup opened by a first-frame tap on the third tile.
    game::Rate_Us_Popup_screen* open_popup() {
        hub = run_screen<level_screen>();
        // No frame may run between creating the hub and this tap, or the tile is already open and
        // no popup appears.
        tap(centre(*find(*hub, "dress_tile")));
        frames(1);
        return dynamic_cast<game::Rate_Us_Popup_screen*>(find(*hub, "Rate_Us_Popup_screen"));
    }
    static void expect_hidden(eng::Node& popup) {
        // Hiding moves each of these parts away, including the backdrop, which would otherwise go
        // on catching taps.
        for (const char* name :
             {"backdrop_menu", "popup_sprite", "title_sprite", "rate_item", "close_item"}) {
            EXPECT_EQ(find(popup, name)->position(), eng::Vec2(2000.0f, 2000.0f)) << name;
        }
    }
};

TEST_F(RatePopupTest, BackdropKeepsTapsFromTheHub) {
    game::Rate_Us_Popup_screen* popup = open_popup();
    ASSERT_NE(popup, nullptr);
    // Puts a bubble over the tile so that a tap leaking through the backdrop would show twice, as
    // a pop and as a chosen tile.
    bubble_at(hub->bubble_field(), centre(*find(*hub, "spa_tile")));
    tap(centre(*find(*hub, "spa_tile")));
    frames(1);
    // The 3 is left over from the tap that opened the popup; a tap reaching the spa tile would
    // make it 1.
    EXPECT_EQ(hub->chosen_tile(), 3);
    EXPECT_FALSE(hub->isScheduled("spa_replace"));
    EXPECT_EQ(trace_count("effect Bubble_pop.mp3"), 0);
    // A tap on the backdrop does not close the popup either: its picture stays in the centre.
    EXPECT_EQ(find(*popup, "popup_sprite")->position(), eng::Vec2(384.0f, 512.0f));
}

TEST_F(RatePopupTest, CloseHidesAndChangesNothing) {
    game::Rate_Us_Popup_screen* popup = open_popup();
    ASSERT_NE(popup, nullptr);
    tap(centre(*find(*popup, "close_item")));
    frames(1);
    EXPECT_TRUE(traced("effect click.mp3"));
    expect_hidden(*popup);
    EXPECT_EQ(eng::settings().getInt("chack_lock_level"), 0);
    // No store line at all means that closing did not write even an unchanged value.
    EXPECT_TRUE(traced_kind("store").empty());
    EXPECT_FALSE(traced("host rateUs ()V"));

    // The hub works again once the popup is out of the way.
    tap(centre(*find(*hub, "spa_tile")));
    frames(1);
    EXPECT_EQ(hub->chosen_tile(), 1);
}

TEST_F(RatePopupTest, RateOpensTheRatingPageAndTheTile) {
    // The popup runs on its own here, without a hub whose lockopen could set the value, so the 2
    // checked below comes from the rate button.
    state().get_rateus_item = 1;
    auto* popup = run_screen<game::Rate_Us_Popup_screen>();
    ASSERT_NE(popup, nullptr);
    tap(centre(*find(*popup, "rate_item")));
    frames(1);
    EXPECT_TRUE(traced("host rateUs ()V"));
    EXPECT_TRUE(traced("store chack_lock_level 2"));
    // The flush puts the choice into the settings file right away, where there is one.
    EXPECT_TRUE(traced("store-flush"));
    EXPECT_EQ(eng::settings().getInt("chack_lock_level"), 2);
    EXPECT_EQ(state().get_rateus_item, 2);
    // The state keeps a pointer to the settings store itself, not a copy of the value.
    EXPECT_EQ(state().chack_lock, &eng::settings());
    expect_hidden(*popup);
}

} // namespace
