// The main menu's title, the language popup and the settings panels.
#include "game_fixture.h"

#include <core/Screens.h>
#include <framework/Setting_Playarea.h>
#include <screens/Baby_setting_panel.h>
#include <screens/Home_screen.h>
#include <screens/LanguageSelection.h>

namespace {

// Runs the main menu, language popup and settings panels as live screens, steps frames by hand,
// then checks nodes, shared game state, stored settings and audio volumes. A tap is only queued,
// so a frame must run before its effect can be checked. Several tests also wait out animations or
// a period in which taps are ignored. The popup helper gets from the menu to an open popup, while
// the panel tests reach their panel through the menu, a bare scene or the launched game.
class FrontScreensTest : public gametest::GameTest {
  protected:
    // Opens the language popup from the main menu; returns it.
    game::LanguageSelection* open_language_popup(game::Home_screen& menu) {
        seconds(1.0);
        tap(*find(menu, "language_button"));
        frames(1);
        // find() returns null for a missing node and the cast gives null for another type. EXPECT
        // does not stop the helper, so callers have to assert on the returned pointer.
        auto* popup = dynamic_cast<game::LanguageSelection*>(find(menu, "LanguageSelection"));
        EXPECT_NE(popup, nullptr);
        EXPECT_EQ(popup ? popup->localZOrder() : 0, 5000);
        return popup;
    }
};

TEST_F(FrontScreensTest, TitleFollowsTheStoredChoiceElseTheDeviceLanguage) {
    struct Case {
        int stored;
        const char* device;
        const char* title;
    };
    // A stored 7 beats the device's "de", which alone gives title 5. A stored 12 lies outside 1 to
    // 11, so "ja" decides and gives title 8.
    const Case cases[] = {
        {0, "de", "Language_title_5.png"},   {0, "it", "Language_title_3.png"},
        {7, "de", "Language_title_7.png"},   {12, "ja", "Language_title_8.png"},
        {11, "en", "Language_title_11.png"}, {0, "ko", "Language_title_9.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " " + c.device);
        // Each case needs its own runtime and settings, because gtest calls SetUp() only once per
        // test. The final TearDown() after the loop then resets an optional that is already empty.
        SetUp();
        eng::Application::setLanguageCode(c.device);
        if (c.stored != 0) {
            eng::settings().setInt("set_language", c.stored);
        }
        // log_ belongs to the fixture and outlives each runtime, so the line is counted as a
        // difference.
        const long id_lines = log_count("ID0");
        auto* menu = run_screen<game::Home_screen>();
        eng::Node* title = find(*menu, "title_sprite");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->pictureName(), c.title);
        // One "ID0" line is expected for a stored 1 to 11 and none when the device language
        // decides, as with 0 and 12.
        EXPECT_EQ(log_count("ID0") - id_lines, c.stored >= 1 && c.stored <= 11 ? 1 : 0);
        TearDown();
    }
}

TEST_F(FrontScreensTest, PickingALanguageStoresItAndRebuildsTheMenu) {
    auto* menu = run_screen<game::Home_screen>();
    game::LanguageSelection* popup = open_language_popup(*menu);
    ASSERT_NE(popup, nullptr);
    // Index 5 is the sixth item: the setting counts from one and becomes 6, while LanguageID
    // counts from zero and becomes 5.
    eng::Node* sixth = find(*popup, "language_items[5]");
    ASSERT_NE(sixth, nullptr);

    // Still hidden during the first second: the backdrop takes the tap.
    tap(*sixth);
    frames(1);
    EXPECT_EQ(eng::settings().getInt("set_language"), 0);

    seconds(1.0);
    tap(*sixth);
    frames(1);
    EXPECT_EQ(eng::settings().getInt("set_language"), 6);
    EXPECT_EQ(state().LanguageID, 5);
    EXPECT_TRUE(logged("lang_id5"));
    EXPECT_TRUE(traced("store set_language 6"));
    auto* fresh = screen<game::Home_screen>();
    ASSERT_NE(fresh, nullptr);
    // The rebuilt menu is a new object. The old pointer serves only as an address here and must
    // not be dereferenced.
    EXPECT_NE(fresh, menu);
    EXPECT_EQ(find(*fresh, "title_sprite")->pictureName(), "Language_title_6.png");
}

TEST_F(FrontScreensTest, ClosingParksThePopupAndTheButtonOpensAnother) {
    auto* menu = run_screen<game::Home_screen>();
    game::LanguageSelection* popup = open_language_popup(*menu);
    ASSERT_NE(popup, nullptr);
    seconds(2.0);
    tap(*find(*popup, "close_item"));
    frames(1);
    EXPECT_TRUE(traced("effect click.mp3"));
    // Closing moves the popup far off to the right but leaves it a child of the menu, which is why
    // the second tap ends with two popups.
    EXPECT_GT(popup->positionX(), 1e6f);
    EXPECT_EQ(screen<game::Home_screen>(), menu);

    tap(*find(*menu, "language_button"));
    frames(1);
    std::size_t popups = 0;
    for (const auto& child : menu->children()) {
        popups += child->name() == "LanguageSelection";
    }
    EXPECT_EQ(popups, 2u);
}

TEST_F(FrontScreensTest, SoundSwitchSilencesAndRestoresTheVolumes) {
    auto* menu = run_screen<game::Home_screen>();
    auto* panel = dynamic_cast<game::Baby_setting_panel*>(find(*menu, "Baby_setting_panel"));
    ASSERT_NE(panel, nullptr);
    // Remembered to show that the switch works through the volumes: the same track stays loaded
    // and is not paused.
    const std::string music = eng::audio().music();

    tap(*panel->settings_item); // fans the stack out upwards
    frames(1);
    EXPECT_EQ(panel->open_state(), 1);
    seconds(1.5);
    tap(*panel->sound_item);
    frames(1);
    EXPECT_FALSE(state().is_music_on);
    EXPECT_EQ(panel->sound_item->normalImage(), "Sound-Off.png");
    EXPECT_FLOAT_EQ(eng::audio().musicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(eng::audio().effectsVolume(), 0.0f);
    EXPECT_EQ(eng::audio().music(), music);
    EXPECT_FALSE(eng::audio().musicPaused());

    // Within a second of a tap the panel ignores taps.
    seconds(0.5);
    tap(*panel->sound_item);
    frames(1);
    EXPECT_FALSE(state().is_music_on);

    // This tap lands 68 frames after the one that switched the sound off, but only 37 after the
    // ignored one. It works, so an ignored tap does not restart the one-second wait.
    seconds(0.6);
    tap(*panel->sound_item);
    frames(1);
    EXPECT_TRUE(state().is_music_on);
    EXPECT_EQ(panel->sound_item->normalImage(), "Sound-On.png");
    EXPECT_FLOAT_EQ(eng::audio().musicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(eng::audio().effectsVolume(), 1.0f);
}

TEST_F(FrontScreensTest, NewPanelShowsTheSwitchOfThisProcess) {
    // Has to be set before the screen is built, since the panel takes its picture and the volumes
    // from the flag at creation.
    state().is_music_on = false;
    auto* menu = run_screen<game::Home_screen>();
    auto* panel = dynamic_cast<game::Baby_setting_panel*>(find(*menu, "Baby_setting_panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->sound_item->normalImage(), "Sound-Off.png");
    EXPECT_FLOAT_EQ(eng::audio().musicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(eng::audio().effectsVolume(), 0.0f);
}

TEST_F(FrontScreensTest, PanelFansOutInALineAndFoldsBackOntoItsCorner) {
    auto scene = eng::Scene::create();
    auto* panel = scene->addChild(game::Setting_Playarea::create(), 5);
    // The director takes over the scene and its children, so the raw panel pointer stays usable
    // while this scene runs.
    eng::director().runWithScene(std::move(scene));
    const eng::Vec2 home{60.0f, 960.0f};

    panel->panel_clicked(panel->settings_item);
    seconds(1.5);
    // Button 1 stays on the corner at x 60 and each further one stands 120 to the right, so button
    // 5 ends at 540.
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(panel->panel_menus[static_cast<std::size_t>(i)]->positionX(), home.x + 120.0f * (i - 1),
                    1e-3);
        EXPECT_NEAR(panel->panel_menus[static_cast<std::size_t>(i)]->positionY(), home.y, 1e-3);
    }
    // Switching again while the moves still run: each move is relative, so
    // the buttons still end stacked.
    panel->panel_clicked(panel->settings_item);
    seconds(0.2);
    panel->panel_clicked(panel->settings_item);
    seconds(0.2);
    panel->panel_clicked(panel->settings_item);
    seconds(2.0);
    // Four switches in all, an even number, leave the panel closed.
    EXPECT_EQ(panel->open_state(), 0);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_NEAR(panel->panel_menus[static_cast<std::size_t>(i)]->positionX(), home.x, 1e-3) << i;
    }
}

TEST_F(FrontScreensTest, HomeItemAsksForAFullScreenAdAndLeavesAfterHalfASecond) {
    auto scene = eng::Scene::create();
    auto* panel = scene->addChild(game::Setting_Playarea::create(), 5);
    eng::director().runWithScene(std::move(scene));
    panel->panel_clicked(panel->settings_item);
    seconds(1.5);
    tap(*panel->second_item);
    frames(1);
    EXPECT_EQ(panel->second_item->name(), "home_item");
    EXPECT_TRUE(traced("host showFullAd ()V"));
    EXPECT_TRUE(logged("Android full screen called"));
    // Only the pending call is checked; the half second is not run out here, so the scene does not
    // change.
    EXPECT_TRUE(panel->isScheduled("goto_levelScreen"));
}

TEST_F(FrontScreensTest, SpaPanelReferenceIsClearedWhenTheSpaGoes) {
    launch();
    game::go_to(game::ScreenId::spa_screen_playarea);
    frames(1);
    ASSERT_EQ(scene_name(), "spa_screen_playarea");
    // Without this check the null at the end would prove nothing. The state holds a plain pointer
    // to the panel, which would dangle if it outlived the spa screen.
    ASSERT_NE(state().Setting_Playarea, nullptr);
    game::go_to(game::ScreenId::level_screen);
    frames(1);
    EXPECT_EQ(scene_name(), "level_screen");
    EXPECT_EQ(state().Setting_Playarea, nullptr);
}

} // namespace
