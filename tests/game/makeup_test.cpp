// The makeup screen in process: the scene it builds, the tool panel's pages,
// the side panel's slides, the lock and the unlock, and the full-screen
// advertisement counter it shares with the dress-up screen.
#include "activities/dressup/Dressup_playarea.h"
#include "activities/makeup/Makeup_screen_playarea.h"
#include "core/AdmobHelper.h"
#include "core/State.h"
#include "game_fixture.h"
#include "screens/level_screen.h"

#include <algorithm>
#include <engine/Director.h>
#include <engine/Settings.h>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace game;
using namespace game::makeup;

// The fixture starts a test on a makeup screen that has already run one frame, and its helpers
// turn tools and slot numbers into taps. panel(), thumb(), marker() and worn() read through
// screen_, so they need a makeup screen to be the one entered last.
class MakeupTest : public gametest::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        enter<Makeup_screen_playarea>();
    }

    template <class T> void enter() {
        // The director is reset but process state is not: the advertisement test carries its
        // counter from one screen to the next through this call. screen_ is looked up again
        // afterwards because the earlier pointer belongs to the scene that was dropped.
        eng::director().reset();
        run_screen<T>();
        screen_ = screen<Makeup_screen_playarea>();
        frames(1);
    }

    // A tap delivered in the next frame, then `after` seconds of frames.
    static void touch(float x, float y, double after = 1.0) {
        tap(eng::Vec2{x, y});
        frames(1);
        // Passing 0.0 leaves the test right after the tap's own frame, where slides are still
        // running; the tests that tell a jump from a slide depend on that.
        seconds(after);
    }

    // A tool's place on its page (the tool panel must show that page).
    static void tap_tool(Category c, double after = 1.0) {
        const eng::Vec2 p = tool_of(c).page_place;
        touch(p.x, p.y, after);
    }
    // Slots count from 1 and kSlotY from 0. On side page 1, slot k shows item 5 + k, so
    // tap_slot(2) there picks item 7.
    static void tap_slot(int slot, double after = 1.0) { touch(715.0f, kSlotY[slot - 1], after); }
    static void tool_next() { touch(725.0f, 260.0f, 0.1); }
    // The default 40 is the button's place on page 2. On page 1 it stands at -40 and just its
    // right edge reaches the screen, which is why one test passes 3.0.
    static void tool_back(float x = 40.0f) { touch(x, 260.0f, 0.1); }
    static void side_next() { touch(725.437134f, 365.0f); }
    static void side_back() { touch(716.0f, 990.0f); }

    ItemPanel& panel() const { return screen_->item_panel(); }
    // Items are numbered from 1 and used directly as the index, with no minus one. Marker k in the
    // next helper goes with item 5 + k, since the markers cover items 6 to 10.
    eng::Sprite* thumb(Category c, int i) const {
        return panel().nodes(static_cast<int>(c)).thumbnails[static_cast<std::size_t>(i)];
    }
    eng::Sprite* marker(Category c, int k) const {
        return panel().nodes(static_cast<int>(c)).lock_markers[static_cast<std::size_t>(k)];
    }
    std::string worn(Category c) const {
        return panel().nodes(static_cast<int>(c)).worn_sprite->pictureName();
    }

    Makeup_screen_playarea* screen_ = nullptr;
};

void expect_at(const eng::Node* n, float x, float y, const std::string& what) {
    // ASSERT_NE returns from this helper alone, so a null node is reported and its position
    // skipped while the calling test goes on.
    ASSERT_NE(n, nullptr) << what;
    EXPECT_NEAR(n->positionX(), x, 1e-3) << what;
    EXPECT_NEAR(n->positionY(), y, 1e-3) << what;
}

TEST_F(MakeupTest, FreshScreenWearsItsFirstPicturesWithEverythingParked) {
    ASSERT_NE(screen_, nullptr);
    EXPECT_EQ(worn(earring), "Earing 10_Use.png");
    EXPECT_EQ(worn(hair), "makeupHair 3_Use.png");
    EXPECT_EQ(worn(necklace), "Neckless 3_Use.png");
    EXPECT_EQ(worn(lens), "Lence 1_Use.png");
    EXPECT_EQ(worn(eyelash), "Eye Lash 1_Use.png");
    EXPECT_EQ(worn(eye_shadow), "Eye-Shadow-1_Use.png");
    EXPECT_EQ(worn(lips), "Lips-1_Use.png");
    EXPECT_EQ(worn(blush), "Blusher 1_Use.png");
    EXPECT_EQ(worn(eyebrow), "Eye-Brow-1_Use.png");
    EXPECT_EQ(panel().nodes(earring).worn_sprite->localZOrder(), 10);

    // Drawing order: worn layers as added, eyebrow markers created last, the
    // earrings above the settings panel, the video menu on top.
    std::vector<std::string> order;
    for (const auto& child : screen_->children()) {
        order.push_back(child->name());
    }
    // Gives a name's index in drawing order. A name that is not there gives order.size(), so a
    // missing first operand fails the EXPECT_LT checks below.
    const auto pos = [&](const std::string& name) {
        return std::find(order.begin(), order.end(), name) - order.begin();
    };
    EXPECT_LT(pos("worn_sprite[eyebrow]"), pos("worn_sprite[lens]"));
    EXPECT_LT(pos("worn_sprite[hair]"), pos("worn_sprite[blush]"));
    EXPECT_LT(pos("lock_markers[necklace][5]"), pos("lock_markers[eyebrow][1]"));
    EXPECT_LT(pos("Setting_Playarea"), pos("worn_sprite[earring]"));
    EXPECT_EQ(order.back(), "video_menu");

    int thumbnails = 0;
    int markers = 0;
    for (std::size_t c = 0; c < kCategoryCount; ++c) {
        for (int i = 1; i <= kItemsPerCategory; ++i) {
            // The design is 768 wide, so an x of 1500 or more is well off screen. Nine categories
            // make the loops add up to 9 * 10 = 90 thumbnails and 9 * 5 = 45 markers.
            EXPECT_GE(thumb(Category(c), i)->positionX(), 1500.0f);
            ++thumbnails;
        }
        for (int k = 1; k <= kSlots; ++k) {
            EXPECT_GE(marker(Category(c), k)->positionX(), 1500.0f);
            EXPECT_EQ(marker(Category(c), k)->tag(), k);
            ++markers;
        }
    }
    EXPECT_EQ(thumbnails, 90);
    EXPECT_EQ(markers, 45);
    EXPECT_EQ(screen_->tool_page(), 1);
    EXPECT_EQ(panel().open_category_index(), -1);
    EXPECT_TRUE(screen_->isScheduled("lock_open"));
}

TEST_F(MakeupTest, ToolPanelPagesAndItsUnclampedCounter) {
    tool_next();
    EXPECT_EQ(screen_->tool_page(), 2);
    expect_at(screen_->tool_back_button, 40, 260, "back button on page 2");
    // The next button sends tools away to the left and the back button to the right, at differing
    // distances: lens goes to -1500 here, blush to 6500 further down.
    expect_at(screen_->tool_icon[lens], -1500, 200, "lens away");
    expect_at(screen_->tool_icon[hair], 150, 101.673973f, "hair on page 2");

    tool_next();
    EXPECT_EQ(screen_->tool_page(), 3);
    expect_at(screen_->tool_next_button, 7350.422363f, 260, "next button away");
    expect_at(screen_->tool_icon[lips], -3800, 230, "lips away");
    expect_at(screen_->tool_icon[necklace], 620, 126, "necklace on page 3");

    tool_next(); // the next button is off screen: nothing
    EXPECT_EQ(screen_->tool_page(), 3);

    tool_back();
    EXPECT_EQ(screen_->tool_page(), 2);
    expect_at(screen_->tool_next_button, 725.422363f, 260, "next button back");
    expect_at(screen_->tool_icon[earring], 3800, 101, "earring away");
    expect_at(screen_->tool_icon[blush], 650, 126.632988f, "blush on page 2");

    tool_back();
    EXPECT_EQ(screen_->tool_page(), 1);
    expect_at(screen_->tool_back_button, -40, 260, "back button partly off");
    expect_at(screen_->tool_icon[blush], 6500, 200, "blush away");
    expect_at(screen_->tool_icon[eyelash], 381.004486f, 132.623138f, "eyelash on page 1");

    // The visible sliver of the back button on page 1 still counts.
    const long clicks = trace_count("effect click.mp3");
    // The counter goes 1, 0, 1, 2 over this tap and the two that follow. The extra click sound
    // shows that the tap reached the button, since no position changes to prove it.
    tool_back(3.0f);
    EXPECT_EQ(screen_->tool_page(), 0);
    EXPECT_EQ(trace_count("effect click.mp3"), clicks + 1);
    expect_at(screen_->tool_back_button, -40, 260, "nothing moved");
    expect_at(screen_->tool_icon[lens], 150, 101.673973f, "nothing moved");
    tool_next();
    EXPECT_EQ(screen_->tool_page(), 1);
    expect_at(screen_->tool_icon[hair], 1500, 200, "page 1 again, nothing moved");
    tool_next();
    EXPECT_EQ(screen_->tool_page(), 2);
}

TEST_F(MakeupTest, NecklaceOpensPagesAndAppliesOnItsOwnSlotHeights) {
    tool_next();
    tool_next();
    tap_tool(necklace, 0.0);
    EXPECT_TRUE(traced("effect tap_sound.mp3"));
    EXPECT_TRUE(traced("input off"));
    EXPECT_EQ(panel().category_open(necklace), 1);
    seconds(1.0);
    expect_at(panel().side_panel(), 700, 680, "side panel open");
    expect_at(panel().next_arrow(), 725.437134f, 365, "next arrow at rest");
    // Necklace has its own heights: page 0 steps down by 115 throughout, page 1 by 105, 115, 115
    // and 130, and paging back puts item 1 at 920 rather than 925.
    const float page0[] = {925, 810, 695, 580, 465};
    for (int i = 1; i <= 5; ++i) {
        expect_at(thumb(necklace, i), 715, page0[i - 1], "page 0 item " + std::to_string(i));
        EXPECT_FLOAT_EQ(thumb(necklace, i)->scaleX(), 0.5f);
    }

    side_next();
    EXPECT_EQ(panel().side_page(), 1);
    expect_at(panel().prev_arrow(), 716, 990, "prev arrow on");
    const float page1[] = {915, 810, 695, 580, 450};
    for (int k = 1; k <= 5; ++k) {
        expect_at(thumb(necklace, 5 + k), 715, page1[k - 1], "page 1 item " + std::to_string(5 + k));
        expect_at(marker(necklace, k), 715, page1[k - 1], "marker " + std::to_string(k));
        EXPECT_FLOAT_EQ(thumb(necklace, k)->positionX(), 1500.0f);
    }

    side_back();
    EXPECT_EQ(panel().side_page(), 0);
    expect_at(panel().next_arrow(), 726.437134f, 365, "one unit further right");
    expect_at(thumb(necklace, 1), 715, 920, "first slot after paging back");
    for (int k = 1; k <= 5; ++k) {
        EXPECT_FLOAT_EQ(thumb(necklace, 5 + k)->positionX(), 1500.0f);
        // Paging back parks thumbnails and markers at different places, x 1500 and 7150. The lens
        // test below finds its thumbnails at 7150 instead, so the parking place depends on the
        // category.
        EXPECT_FLOAT_EQ(marker(necklace, k)->positionX(), 7150.0f);
    }

    touch(715, 810, 0.0); // item 2
    EXPECT_EQ(worn(necklace), "Neckless 2_Use.png");
    EXPECT_EQ(state().FullScreen_ad, 1);
    EXPECT_TRUE(traced("effect texture_change.mp3"));
    EXPECT_EQ(panel().last_item(necklace), 2);
    const eng::ParticleSystem* praise = panel().praise_particle();
    ASSERT_NE(praise, nullptr);
    expect_at(praise, 358, 560, "praise place");
    EXPECT_EQ(praise->localZOrder(), 5);
    // Input is off after a choice and is on again 0.75 s later, so repeated slot taps in the other
    // tests leave 0.8 s or more between them.
    EXPECT_FALSE(eng::director().events().isEnabled());
    seconds(0.75);
    EXPECT_TRUE(eng::director().events().isEnabled());
    EXPECT_FLOAT_EQ(thumb(necklace, 2)->scaleX(), 0.5f); // the bounce ends at its own size
}

TEST_F(MakeupTest, OpeningAnotherCategorySendsTheOldOneAway) {
    tap_tool(lens);
    side_next();
    side_back();
    for (int i = 6; i <= 10; ++i) {
        EXPECT_FLOAT_EQ(thumb(lens, i)->positionX(), 7150.0f) << i;
    }
    tool_next();
    tap_tool(hair, 0.0);
    // Eyelash thumbnails jump when hair opens; lens thumbnails slide.
    EXPECT_EQ(thumb(eyelash, 1)->numberOfRunningActions(), 0u);
    // No running action means the position was set outright, while one action means a slide is
    // under way. This has to be read before time passes, because a finished slide leaves no action
    // either.
    EXPECT_EQ(thumb(lens, 1)->numberOfRunningActions(), 1u);
    seconds(1.0);
    side_next();
    const float page1[] = {915, 800, 685, 570, 455};
    for (int k = 1; k <= 5; ++k) {
        expect_at(thumb(hair, 5 + k), 715, page1[k - 1], "hair page 1");
    }
    tap_tool(blush, 0.0);
    // Hair thumbnails jump at once, and every other marker stands at (1500, 710).
    for (int i = 6; i <= 10; ++i) {
        EXPECT_FLOAT_EQ(thumb(hair, i)->positionX(), 1500.0f) << i;
    }
    expect_at(marker(hair, 3), 1500, 710, "hair marker");
    expect_at(marker(lens, 1), 1500, 710, "lens marker");
    // Hair was left on side page 1, so the 0 shows that opening blush starts the side panel from
    // its first page.
    EXPECT_EQ(panel().side_page(), 0);
}

TEST_F(MakeupTest, LockedItemAsksForAVideoUntilTheRewardUnlocksIt) {
    tap_tool(lens);
    side_next();
    // The item is still locked, so the tap asks the host for a video and records 7 as the last
    // item, but neither dresses it nor moves the advertisement counter.
    tap_slot(2); // item 7
    EXPECT_TRUE(traced("host callRewardedVideo ()V"));
    EXPECT_EQ(state().get_free_lens_video.load(), 1);
    EXPECT_EQ(worn(lens), "Lence 1_Use.png");
    EXPECT_EQ(state().FullScreen_ad, 0);
    EXPECT_EQ(panel().last_item(lens), 7);
    expect_at(marker(lens, 2), 715, 810, "marker still shown");

    // The reward stores one key for the whole category, so a single video frees items 6 to 10
    // together. The setting is read straight after the call, the markers after one more frame.
    callCppMethod();
    EXPECT_TRUE(eng::settings().getBool("makeuplens"));
    frames(1);
    for (int k = 1; k <= 5; ++k) {
        expect_at(marker(lens, k), 2000, 2000, "unlocked marker");
    }
    expect_at(thumb(lens, 7), 715, 810, "thumbnail stays");
    tap_slot(2);
    EXPECT_EQ(worn(lens), "Lence 7_Use.png");
    EXPECT_EQ(state().FullScreen_ad, 1);
}

TEST_F(MakeupTest, AdvertisementCounterIsSharedWithDressUp) {
    // Eight items dressed in the dress-up screen (hair button, item 1)...
    enter<Dressup_playarea>();
    seconds(0.6); // the category buttons slide in
    touch(70.0f, 606.844238f, 1.5);
    // Dressing the same item again counts each time. The counter survives the screen change, so 8
    // here plus 7 below make 15 with no advertisement; after the 16th it reads 1, not 0.
    for (int n = 0; n < 8; ++n) {
        touch(715.0f, 755.0f, 1.1);
    }
    ASSERT_EQ(state().FullScreen_ad, 8);
    // ... and eight in the makeup screen: the 16th brings the advertisement.
    enter<Makeup_screen_playarea>();
    tap_tool(lens);
    for (int n = 0; n < 7; ++n) {
        tap_slot(1, 0.8);
    }
    EXPECT_FALSE(traced("host AppLovin_FullAd ()V"));
    tap_slot(1, 0.8);
    EXPECT_EQ(trace_count("host AppLovin_FullAd ()V"), 1);
    EXPECT_EQ(state().FullScreen_ad, 1);
}

TEST_F(MakeupTest, HubTileLeadsHereAndTheBackKeyLeadsBack) {
    enter<level_screen>();
    // The tile's x is scaled by 1024/768, so 440 becomes about 586.67.
    touch(440.0f * 1024.0f / 768.0f, 700.0f, 1.5); // the makeup tile
    ASSERT_EQ(scene_name(), "Makeup_screen_playarea");
    back();
    frames(2);
    EXPECT_TRUE(logged("You pressed back button"));
    EXPECT_EQ(scene_name(), "level_screen");
}

} // namespace
