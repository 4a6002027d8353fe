// The dress-up screen in process: categories, pages, locks and the unlock,
// the apply with its advertisement counter and praise, and the lock-outs.
#include "game_fixture.h"

#include <activities/dressup/Dressup_playarea.h>
#include <core/AdmobHelper.h>
#include <engine/ParticleSystem.h>

namespace {

using namespace game;
using namespace game::dressup;

// Where the next arrow stands for the categories checked here, except top, whose own place is one
// unit lower; a tap here still hits that arrow. The constant below it is where the previous arrow
// can be tapped after a single page forward.
constexpr eng::Vec2 kNextArrowRest{726.437134f, 171.559189f};
constexpr eng::Vec2 kPrevArrowOn{716.0f, 839.46051f};

// Fixture that drives the real screen through taps and elapsed time, then reads the state back
// from the item panel's nodes. Tests count items, slots and markers from 1, as the item pictures
// do.
class DressupTest : public gametest::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        enter();
    }

    void enter() {
        // A test may call enter() again to get a fresh screen, so the running scene is dropped
        // first. Settings written beforehand are still read by the new screen, which the test of
        // the earlier unlock relies on.
        eng::director().reset();
        screen_ = run_screen<Dressup_playarea>();
        ASSERT_NE(screen_, nullptr);
        // The category buttons slide in over 0.5 s.
        seconds(0.6);
    }

    // A tap delivered with the next frame, then `after` seconds.
    static void tap_at(eng::Vec2 p, double after) {
        tap(p);
        // One frame has to run for the tap to be delivered; only then does the waiting time count
        // from the tap.
        frames(1);
        seconds(after);
    }
    static eng::Vec2 button_of(Category c) {
        for (const ButtonPlace& b : kButtons) {
            if (b.category == c) {
                return b.rest;
            }
        }
        // A category without an entry in kButtons yields the origin, so a tap meant for it would
        // land at (0, 0).
        return {};
    }
    // The wait outlasts both the opening movement and the input lock-out, which ends between about
    // 0.9 and 1.1 s after the tap. With a shorter wait the next tap or key could be lost.
    static void open(Category c) { tap_at(button_of(c), 1.5); }
    static void next_page() { tap_at(kNextArrowRest, 1.2); }
    static void prev_page() { tap_at(kPrevArrowOn, 1.2); }
    // Slots run from 1 to 5 on both pages while kSlotY starts at 0, so slot 2 uses kSlotY[1]. On
    // the second page slot s holds item s + 5: slot 2 there is item 7. The default wait outlasts
    // the lock-out that follows applying an item.
    static void tap_slot(int slot, double after = 1.1) {
        tap_at({kSlotX, kSlotY[static_cast<std::size_t>(slot - 1)]}, after);
    }

    const ItemPanel& panel() const { return screen_->item_panel(); }
    // The item number is the index itself, so item 7 is thumbnails[7], without subtracting one.
    eng::Sprite* thumb(Category c, int i) const {
        return panel().nodes(c).thumbnails[static_cast<std::size_t>(i)];
    }
    // Marker k lies over slot k of the second page, so it covers item k + 5.
    eng::Sprite* marker(Category c, int k) const {
        return panel().nodes(c).lock_markers[static_cast<std::size_t>(k)];
    }
    // The picture name of the worn sprite tells which item is on, which makes it the proof that a
    // tap did or did not apply something.
    std::string worn(Category c) const { return panel().nodes(c).worn_sprite->pictureName(); }

    // Scales of thumbnails from..to (or markers 1-5) of a category.
    void expect_thumbs(Category c, int from, int to, float scale, const char* what) const {
        // Both ends are included. A scale of 0 means the thumbnail is hidden, so this checks
        // visibility as well as size.
        for (int i = from; i <= to; ++i) {
            EXPECT_FLOAT_EQ(thumb(c, i)->scaleX(), scale) << what << " thumbnail " << i;
        }
    }
    void expect_markers(Category c, float scale, const char* what) const {
        for (int k = 1; k <= kSlots; ++k) {
            EXPECT_FLOAT_EQ(marker(c, k)->scaleX(), scale) << what << " marker " << k;
        }
    }
    static void expect_at(const eng::Node* n, eng::Vec2 p, const std::string& what) {
        // A fatal check, because the lines below dereference the node. It leaves only this helper,
        // and the calling test goes on.
        ASSERT_NE(n, nullptr) << what;
        EXPECT_NEAR(n->positionX(), p.x, 1e-3) << what;
        EXPECT_NEAR(n->positionY(), p.y, 1e-3) << what;
    }

    Dressup_playarea* screen_ = nullptr;
};

TEST_F(DressupTest, FreshScreenHasEveryElementInPlace) {
    EXPECT_EQ(scene_name(), "Dressup_playarea");
    for (int c = 0; c < kCategoryCount; ++c) {
        EXPECT_EQ(panel().category_open(c), 0);
        for (int i = 1; i <= kItemsPerCategory; ++i) {
            ASSERT_NE(thumb(Category(c), i), nullptr);
            EXPECT_EQ(thumb(Category(c), i)->scaleX(), 0.0f);
            EXPECT_EQ(thumb(Category(c), i)->localZOrder(), kDressZ);
        }
        for (int k = 1; k <= kSlots; ++k) {
            ASSERT_NE(marker(Category(c), k), nullptr);
            EXPECT_EQ(marker(Category(c), k)->scaleX(), 0.0f);
        }
    }
    EXPECT_NE(find(*screen_, "thumbnails[hair][3]"), nullptr);
    EXPECT_NE(find(*screen_, "lock_markers[necklace][2]"), nullptr);
    // The starting outfit is not item 1 throughout: hair begins with item 3, so applying hair 1 or
    // 2 is a visible change.
    EXPECT_EQ(worn(hair), "DressupHair 3_Use.png");
    EXPECT_EQ(worn(earrings), "Dressupearings 1_Use.png");
    expect_at(panel().side_panel(), {1500, 520}, "side panel");
    expect_at(find(*screen_, "category_button[tail]"), {69, 170}, "tail button at rest");
    EXPECT_EQ(find(*screen_, "category_button[necklace]")->localZOrder(), 0);
    ASSERT_NE(find(*screen_, "Setting_Playarea"), nullptr);
    EXPECT_EQ(find(*screen_, "Setting_Playarea")->localZOrder(), kSettingsPanelZ);
    EXPECT_EQ(screen_->scheduledNames(),
              (std::vector<std::string>{"lock_open", "tag_genarate", "getscale_method"}));
    // The drawing order of the clothes is their layering order.
    std::vector<std::string> worn_order;
    for (const auto& child : screen_->children()) {
        // rfind with position 0 can match only at the start of the name, so this is a prefix test
        // that skips the other children.
        if (child->name().rfind("worn_sprite[", 0) == 0) {
            worn_order.push_back(child->name());
        }
    }
    EXPECT_EQ(worn_order,
              (std::vector<std::string>{"worn_sprite[top]", "worn_sprite[necklace]", "worn_sprite[hair]",
                                        "worn_sprite[earrings]", "worn_sprite[bracelet]", "worn_sprite[prop]",
                                        "worn_sprite[tail]"}));
}

TEST_F(DressupTest, UnlockAndWearNecklaceSeven) {
    open(necklace);
    EXPECT_TRUE(logged("Main neckless_btn"));
    EXPECT_EQ(panel().category_open(necklace), 1);
    expect_thumbs(necklace, 1, 5, 0.7f, "opened");
    next_page();
    EXPECT_EQ(panel().side_page(), 1);
    expect_thumbs(necklace, 6, 10, 0.7f, "page 2");
    expect_markers(necklace, 0.7f, "page 2");

    // Item 7 is still locked, so the tap must only request the video: the request flag is set, but
    // nothing is worn, no item is counted towards the advertisement and no change sound plays.
    tap_slot(2, 0.2);
    EXPECT_TRUE(logged("videos7"));
    EXPECT_TRUE(traced("host callRewardedVideo ()V"));
    EXPECT_EQ(state().get_free_neckless_video.load(), 1);
    EXPECT_EQ(worn(necklace), "DressupNecklace 1_Use.png");
    EXPECT_EQ(state().FullScreen_ad, 0);
    EXPECT_FALSE(traced("effect texture_change.mp3"));

    // Stands for the host reporting the reward. The setting is expected at once, before another
    // frame runs, while the markers are checked one frame later.
    callCppMethod();
    EXPECT_TRUE(eng::settings().getBool("neckless"));
    frames(1);
    for (int k = 1; k <= kSlots; ++k) {
        expect_at(marker(necklace, k), {2000, 2000}, "unlocked marker");
    }

    // The same slot again: now that the category is unlocked, the tap applies item 5 + 2 = 7 and
    // counts it.
    tap_slot(2, 0.1);
    EXPECT_EQ(worn(necklace), "DressupNecklace 7_Use.png");
    EXPECT_EQ(state().FullScreen_ad, 1);
    EXPECT_TRUE(traced("effect texture_change.mp3"));
    EXPECT_EQ(panel().last_item(necklace), 7);
    // The praise point is the worn necklace's place, truncated.
    EXPECT_EQ(panel().praise_point(), (std::array<int, 2>{409, 736}));
    const eng::ParticleSystem* praise = panel().praise_particle();
    ASSERT_NE(praise, nullptr);
    expect_at(praise, {409, 736}, "praise particle");
    EXPECT_EQ(praise->localZOrder(), 25);
    // Only about 0.1 s has passed since the tap, so the lock-out of the applied item is still on;
    // one more second must end it.
    EXPECT_FALSE(eng::director().events().isEnabled());
    seconds(1.0);
    EXPECT_TRUE(eng::director().events().isEnabled());
}

TEST_F(DressupTest, FullScreenAdComesWithThe16thAndThe31stItem) {
    open(hair);
    for (int n = 1; n <= 31; ++n) {
        // Applying the item that is already worn counts as well, so one slot is enough. The
        // default wait matters: a tap during the lock-out would be lost and shift the count.
        tap_slot(1);
        // Expected advertisements so far: 0 up to item 15, 1 from item 16 to item 30, 2 at item
        // 31. The counter reaches 15, and the next item shows the advertisement, resets it and
        // counts as 1.
        const long expected = n < 16 ? 0 : n < 31 ? 1 : 2;
        ASSERT_EQ(trace_count("host AppLovin_FullAd ()V"), expected) << "after item " << n;
    }
    // The 31st item set the counter back to 0 and counted itself.
    EXPECT_EQ(state().FullScreen_ad, 1);
    EXPECT_EQ(trace_count("effect texture_change.mp3"), 31);
}

TEST_F(DressupTest, CategoryChangeResetsThePage) {
    open(necklace);
    next_page();
    ASSERT_EQ(panel().side_page(), 1);
    // Hair is opened while necklace still shows its second page, so both the page number and the
    // old thumbnails and markers have to be cleared.
    open(hair);
    EXPECT_EQ(panel().side_page(), 0);
    EXPECT_EQ(panel().category_open(hair), 1);
    EXPECT_EQ(panel().category_open(necklace), 0);
    expect_thumbs(necklace, 1, 10, 0.0f, "old category");
    expect_markers(necklace, 0.0f, "old category");
    expect_thumbs(hair, 1, 5, 0.7f, "new category");
    expect_thumbs(hair, 6, 10, 0.0f, "new category");
    expect_at(panel().next_arrow(), kNextArrowRest, "next arrow");
    expect_at(panel().prev_arrow(), {1500, 820}, "previous arrow");
    // The button turned once, by -360 degrees.
    EXPECT_FLOAT_EQ(find(*screen_, "category_button[hair]")->rotation(), -360.0f);
    // A tap on the open category's button does nothing at all.
    const auto effects = traced_kind("effect").size();
    // The wait is kept short on purpose: had the tap started a lock-out, input would still be
    // disabled at the check below.
    tap_at(button_of(hair), 0.1);
    EXPECT_EQ(traced_kind("effect").size(), effects);
    EXPECT_TRUE(eng::director().events().isEnabled());
}

TEST_F(DressupTest, DoubleForwardTapCountsTwoAndSwitchesOnce) {
    open(top);
    expect_at(panel().next_arrow(), {726.437134f, 170.559189f}, "top's rest place");
    tap(kNextArrowRest);
    frames(1);
    // The arrow has only started to move away: the second tap still hits it.
    tap_at(kNextArrowRest, 1.2);
    // The page number counts taps and is not capped at the second page, so it reads 2 although the
    // items were switched only once.
    EXPECT_EQ(panel().side_page(), 2);
    EXPECT_EQ(trace_count("effect click.mp3"), 2);
    expect_thumbs(top, 6, 10, 0.7f, "page 2");
    expect_thumbs(top, 1, 5, 0.0f, "page 2");

    // Both taps moved the previous arrow: the two moves add up and leave it
    // past the left edge, where a tap still finds it.
    EXPECT_LT(panel().prev_arrow()->positionX(), 0.0f);
    // Taps the node where it is now, since the doubled move has carried it away from kPrevArrowOn.
    tap(*panel().prev_arrow());
    frames(1);
    seconds(1.2);
    // One step back goes from 2 to 1, not to 0. Items 1-5 return on the step from 1 to 0, as the
    // paging test of prop and tail shows.
    EXPECT_EQ(panel().side_page(), 1);
    // No switch back: items 6-10 stay until a category is opened again.
    expect_thumbs(top, 6, 10, 0.7f, "after back");
    expect_thumbs(top, 1, 5, 0.0f, "after back");
    // After paging back the next arrow rests one unit higher than top's own.
    expect_at(panel().next_arrow(), kNextArrowRest, "next arrow after back");
}

TEST_F(DressupTest, PropAndTailPresentationValues) {
    struct Case {
        Category c;
        // open_scale applies when the category is opened, page_scale after paging in either
        // direction. They differ for prop: items 1-5 open at 0.7 but come back at 0.6. bounce_end
        // is the size a thumbnail settles at after being tapped.
        float open_scale, page_scale, marker_scale, bounce_end;
        std::array<int, 2> praise;
    };
    const Case cases[] = {
        {prop, 0.7f, 0.6f, 0.6f, 0.6f, {204, 560}},
        {tail, 0.8f, 0.8f, 0.5f, 0.5f, {324, 337}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(kCatalogue[static_cast<std::size_t>(k.c)].key);
        // Each case starts on a new screen, so neither the page nor the worn items of the previous
        // case carry over.
        enter();
        open(k.c);
        expect_thumbs(k.c, 1, 5, k.open_scale, "opened");
        next_page();
        expect_thumbs(k.c, 6, 10, k.page_scale, "page 2");
        expect_markers(k.c, k.marker_scale, "page 2");
        prev_page();
        expect_thumbs(k.c, 1, 5, k.page_scale, "paged back");
        tap_slot(1, 0.5);
        EXPECT_FLOAT_EQ(thumb(k.c, 1)->scaleX(), k.bounce_end);
        EXPECT_EQ(panel().praise_point(), k.praise);
        ASSERT_NE(panel().praise_particle(), nullptr);
        expect_at(panel().praise_particle(), {float(k.praise[0]), float(k.praise[1])}, "praise");
        EXPECT_EQ(worn(k.c), item_picture(kCatalogue[static_cast<std::size_t>(k.c)].worn_pattern, 1));
        EXPECT_TRUE(panel().nodes(k.c).worn_sprite->isVisible());
    }
}

TEST_F(DressupTest, BackKeyIsLostDuringALockout) {
    struct Case {
        const char* what;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        void (*lock)(DressupTest&);
    };
    const Case cases[] = {
        {"open a category", [](DressupTest&) { tap_at(button_of(bracelet), 0.0); }},
        {"apply an item",
         [](DressupTest&) {
             // open() waits out its own lock-out, so the one measured afterwards belongs to the
             // item alone.
             open(bracelet);
             tap_slot(3, 0.0);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        enter();
        // The log keeps growing across the cases, so each one compares with the count at its
        // start.
        const long pressed = log_count("You pressed back button");
        k.lock(*this);
        // Brackets the end of the lock-out: at about 0.9 s the key is ignored, at about 1.1 s it
        // works. The total of pressed + 1 also shows that the first press was dropped, not kept
        // for later.
        seconds(0.9);
        back();
        frames(1);
        EXPECT_EQ(scene_name(), "Dressup_playarea");
        EXPECT_EQ(log_count("You pressed back button"), pressed);
        seconds(0.2);
        back();
        frames(2);
        EXPECT_EQ(log_count("You pressed back button"), pressed + 1);
        EXPECT_EQ(scene_name(), "level_screen");
    }
}

TEST_F(DressupTest, CategoryUnlockedInAnEarlierRunNeverShowsItsMarkers) {
    // Has to come before enter(): the screen built by SetUp started without this setting.
    eng::settings().setBool("tail", true);
    enter();
    open(tail);
    tap(kNextArrowRest);
    // Checking every frame, not just the end, catches a marker that slides into view for a moment
    // during the page change.
    for (int f = 0; f < 90; ++f) {
        frames(1);
        for (int k = 1; k <= kSlots; ++k) {
            ASSERT_EQ(marker(tail, k)->position(), (eng::Vec2{2000, 2000})) << "frame " << f;
        }
    }
    // Items 6-10 are usable at once.
    tap_slot(4, 0.1);
    EXPECT_EQ(worn(tail), "Tail 9_Use.png");
    EXPECT_FALSE(traced("host callRewardedVideo ()V"));
}

TEST_F(DressupTest, RewardWithoutARequestWritesNothing) {
    open(earrings);
    next_page();
    callCppMethod();
    frames(1);
    // Shows that the callback did run, so the empty store below is not simply the result of a call
    // that never arrived.
    EXPECT_TRUE(logged("get_free_item_video callRewardedVideo"));
    EXPECT_TRUE(traced_kind("store").empty());
    EXPECT_TRUE(traced_kind("store-flush").empty());
    expect_at(marker(earrings, 1), {kSlotX, kSlotY[0]}, "marker stays");
    // The category is still locked: slot 1 of the second page is item 6, and tapping it asks for
    // the video again and leaves earring 1 on.
    tap_slot(1, 0.1);
    EXPECT_TRUE(logged("videos6"));
    EXPECT_EQ(worn(earrings), "Dressupearings 1_Use.png");
}

TEST_F(DressupTest, VideoButtonLocksInputWithoutRequestingAnUnlock) {
    screen_->VideoADS_clicked(nullptr);
    EXPECT_TRUE(traced("effect click.mp3"));
    EXPECT_TRUE(traced("host displayVideoAds ()V"));
    EXPECT_FALSE(eng::director().events().isEnabled());
    // This lock-out is shorter than that of an applied item, which is still on at about 0.9 s.
    seconds(0.8);
    EXPECT_TRUE(eng::director().events().isEnabled());
    // Goes through the whole unlock table, so a request raised for any category would be caught.
    for (const auto& entry : game::kUnlockTable) {
        EXPECT_EQ(entry.flag_in(state()).load(), 0) << entry.flag_name;
    }
}

} // namespace

namespace {

TEST_F(DressupTest, TapOnABubbleOverAThumbnailPopsItAndSelectsTheItem) {
    open(game::dressup::hair);
    // Called directly so that a bubble exists now, without waiting for the scheduled call of the
    // same name.
    screen_->bubble_field().tag_genarate();
    // The count also serves as the number of the newest bubble, which last_popped() must report
    // below.
    const int n = screen_->bubble_field().bubble_count();
    eng::Sprite* bubble = screen_->bubble_field().bubble(n);
    ASSERT_NE(bubble, nullptr);
    // A bubble still running its actions would drift off the slot before the tap arrives.
    bubble->stopAllActions();
    bubble->setPosition(game::dressup::kSlotX, game::dressup::kSlotY[1]);
    // One tap has to reach both the bubble and the thumbnail beneath it; hair starts with item 3,
    // so seeing item 2 proves the selection.
    tap_slot(2, 0.1);
    EXPECT_EQ(screen_->bubble_field().last_popped(), n);
    EXPECT_TRUE(traced("effect Bubble_pop.mp3"));
    EXPECT_EQ(worn(game::dressup::hair), "DressupHair 2_Use.png");
}

} // namespace
