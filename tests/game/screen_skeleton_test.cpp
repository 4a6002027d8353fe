// The screen skeleton: banner scaling, the touch-point correction, the back
// key, the input lock-out and the factories.
#include "game_fixture.h"

#include <activities/dressup/Dressup_playarea.h>
#include <activities/makeup/Makeup_screen_playarea.h>
#include <activities/spa/spa_screen_playarea.h>
#include <core/AdmobHelper.h>
#include <core/Screens.h>
#include <core/StateDump.h>
#include <framework/ScreenLayer.h>
#include <framework/Setting_Playarea.h>
#include <navigation/Screens.h>
#include <screens/Baby_setting_panel.h>
#include <screens/Home_screen.h>
#include <screens/LanguageSelection.h>
#include <screens/Loading_Screen.h>
#include <screens/Rate_Us_Popup_screen.h>
#include <screens/level_screen.h>
#include <span>
#include <stdexcept>

namespace {

using SkeletonTest = gametest::GameTest;

std::size_t scale_requests(const eng::headless::InProcessHost& host) {
    return static_cast<std::size_t>(host.callCount("getScaleLevel", "()F"));
}

// Each screen's row states only what differs from the defaults; together
// with them every row is the skeleton's table of per-screen differences.
TEST(ScreenTraitsRows, DefaultsAndEachRowGiveTheSkeletonsTable) {
    using game::BackKey;
    struct Row {
        const game::ScreenTraits& traits;
        const char* name;
        bool top_anchor, input_on, listener, correction;
        BackKey back_key;
        bool banner;
        float poll_delay, shrink;
    };
    const Row rows[] = {
        {game::Loading_Screen::kTraits, "Loading_Screen", true, true, true, false, BackKey::AtCreation, true,
         5.0f, 1.0f},
        {game::Home_screen::kTraits, "Home_screen", true, false, true, true, BackKey::AfterOneSecond, true,
         0.0f, 0.5f},
        {game::LanguageSelection::kTraits, "LanguageSelection", true, true, false, false, BackKey::None, true,
         0.0f, 0.0f},
        {game::level_screen::kTraits, "level_screen", true, false, true, true, BackKey::AtCreation, true,
         0.0f, 0.0f},
        {game::spa_screen_playarea::kTraits, "spa_screen_playarea", true, true, true, true,
         BackKey::AtCreation, true, 0.0f, 0.0f},
        {game::Makeup_screen_playarea::kTraits, "Makeup_screen_playarea", true, false, true, true,
         BackKey::AtCreation, true, 0.0f, 0.0f},
        {game::Dressup_playarea::kTraits, "Dressup_playarea", true, false, true, true, BackKey::AtCreation,
         true, 0.0f, 0.0f},
        {game::Rate_Us_Popup_screen::kTraits, "Rate_Us_Popup_screen", true, true, true, false,
         BackKey::AtCreation, true, 0.0f, 0.0f},
        {game::Setting_Playarea::kTraits, "Setting_Playarea", false, false, false, false, BackKey::None,
         false, 0.0f, 0.0f},
        {game::Baby_setting_panel::kTraits, "Baby_setting_panel", false, false, false, false, BackKey::None,
         false, 0.0f, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const game::ScreenTraits& t = r.traits;
        EXPECT_STREQ(t.class_name, r.name);
        EXPECT_EQ(t.top_anchor, r.top_anchor);
        EXPECT_EQ(t.input_on_at_creation, r.input_on);
        EXPECT_EQ(t.touch_listener, r.listener);
        EXPECT_EQ(t.touch_correction, r.correction);
        EXPECT_EQ(t.back_key, r.back_key);
        EXPECT_EQ(t.banner.enabled, r.banner);
        EXPECT_EQ(t.banner.poll_delay, r.poll_delay);
        EXPECT_EQ(t.banner.shrink_duration, r.shrink);
    }
}

// The table of screens: a row for every id, named as the screen's class,
// with a scene factory for the scenes only and what the back key does.
TEST(ScreenTable, EachRowNamesItsClassItsFactoryAndItsBack) {
    using game::ScreenId;
    using game::ShownAs;
    struct Row {
        ScreenId id;
        const char* class_name;
        ShownAs shown_as;
        game::Back back;
    };
    const game::Back exit_dialog{.calls = &game::AdmobHelper::exitDialog};
    const game::Back to_menu{.to = ScreenId::Home_screen};
    const game::Back to_hub{.to = ScreenId::level_screen};
    const Row rows[] = {
        {ScreenId::Loading_Screen, "Loading_Screen", ShownAs::Scene, exit_dialog},
        {ScreenId::Home_screen, "Home_screen", ShownAs::Scene, exit_dialog},
        {ScreenId::LanguageSelection, "LanguageSelection", ShownAs::Popup, {}},
        {ScreenId::level_screen, "level_screen", ShownAs::Scene, to_menu},
        {ScreenId::Rate_Us_Popup_screen, "Rate_Us_Popup_screen", ShownAs::Popup, to_menu},
        {ScreenId::spa_screen_playarea, "spa_screen_playarea", ShownAs::Scene, to_hub},
        {ScreenId::Makeup_screen_playarea, "Makeup_screen_playarea", ShownAs::Scene, to_hub},
        {ScreenId::Dressup_playarea, "Dressup_playarea", ShownAs::Scene, to_hub},
        {ScreenId::Setting_Playarea, "Setting_Playarea", ShownAs::Panel, {}},
        {ScreenId::Baby_setting_panel, "Baby_setting_panel", ShownAs::Panel, {}},
    };
    const std::span<const game::ScreenInfo> table = game::screen_table();
    ASSERT_EQ(table.size(), std::size(rows));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.class_name);
        const game::ScreenInfo& s = table[static_cast<std::size_t>(r.id)];
        EXPECT_EQ(s.id, r.id);
        EXPECT_EQ(s.class_name, r.class_name);
        EXPECT_EQ(s.shown_as, r.shown_as);
        EXPECT_EQ(s.make_scene != nullptr, r.shown_as == ShownAs::Scene);
        EXPECT_TRUE(s.back == r.back);
    }
    // The moves follow the running game's table; with no game there is none.
    EXPECT_THROW(game::go_to(ScreenId::level_screen), std::logic_error);
    EXPECT_THROW(game::is_scene_screen("level_screen"), std::logic_error);
}

// What the game exports about its screens: every class once, the scenes
// told apart from popups and panels, and a screen's dump through it.
TEST_F(SkeletonTest, TheExportedListNamesEveryScreenAndDumpsThem) {
    std::vector<std::string> scenes;
    std::vector<std::string> others;
    for (const game::ScreenInfo& s : game::screens()) {
        (s.shown_as == game::ShownAs::Scene ? scenes : others).emplace_back(s.class_name);
        EXPECT_EQ(game::is_scene_screen(s.class_name), s.shown_as == game::ShownAs::Scene) << s.class_name;
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"Loading_Screen", "Home_screen", "level_screen",
                                                "spa_screen_playarea", "Makeup_screen_playarea",
                                                "Dressup_playarea"}));
    EXPECT_EQ(others, (std::vector<std::string>{"LanguageSelection", "Rate_Us_Popup_screen",
                                                "Setting_Playarea", "Baby_setting_panel"}));
    EXPECT_FALSE(game::is_scene_screen("ScreenLayer"));

    auto* menu = run_screen<game::Home_screen>();
    game::Json dumped = game::Json::object();
    EXPECT_TRUE(game::dump_screen(*menu, dumped));
    EXPECT_EQ(dumped.at("panel").at("class"), "Baby_setting_panel");
    game::Json untouched = game::Json::object();
    EXPECT_FALSE(game::dump_screen(*eng::director().runningScene(), untouched));
    EXPECT_TRUE(untouched.empty());
}

TEST_F(SkeletonTest, BannerScalingFollowsTheHostsAnswer) {
    struct Case {
        const char* name;
        float answer;
        bool missing;
        float loading_scale;    // the loading screen's vertical scale at 7 s
        std::size_t host_calls; // getScaleLevel calls up to 7 s
    };
    // Polling starts at 5 s and asks once a frame while the level is 1.0.
    const Case cases[] = {
        {"answers 0.9", 0.9f, false, 0.9f, 1},
        {"answers 1.0", 1.0f, false, 1.0f, 120},
        {"has no getScaleLevel", 0.5f, true, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        eng::headless::InProcessHost host{game::kHostClass};
        host.setAnswer("getScaleLevel", "()F", c.answer);
        if (c.missing) {
            host.setMissing("getScaleLevel");
        }
        start(host);
        launch();
        seconds(7.0);
        auto* loading = screen<game::Loading_Screen>();
        ASSERT_NE(loading, nullptr);
        EXPECT_FLOAT_EQ(loading->scaleY(), c.loading_scale);
        EXPECT_EQ(loading->scaleX(), 1.0f);
        EXPECT_EQ(scale_requests(host), c.host_calls);
        // Shrunk about the top edge: the top stays where it was.
        const eng::Vec2 top = loading->convertToWorldSpace({384.0f, 1024.0f});
        EXPECT_NEAR(top.y, 1024.0f, 1e-3);

        seconds(4.0);
        auto* menu = screen<game::Home_screen>();
        ASSERT_NE(menu, nullptr);
        EXPECT_FLOAT_EQ(menu->scaleY(), c.loading_scale);
        if (!c.missing && c.answer != 1.0f) {
            // Later screens find the level set and never ask again.
            EXPECT_EQ(scale_requests(host), c.host_calls);
        }
        TearDown();
    }
}

TEST_F(SkeletonTest, PollAndShrinkWriteTheirLines) {
    host_.setAnswer("getScaleLevel", "()F", 0.9f);
    launch();
    seconds(5.0);
    EXPECT_EQ(log_count("continues call= 0.900000"), 0);
    frames(1); // the first poll asks the host
    EXPECT_TRUE(logged("Get Scale Height 0.900000"));
    EXPECT_TRUE(logged("continues call= 0.900000"));
    frames(1); // the next one stops polling
    EXPECT_TRUE(logged("not zero call= 0.900000"));
    auto* loading = screen<game::Loading_Screen>();
    EXPECT_TRUE(loading->isScheduled("view_scale"));
    EXPECT_FALSE(loading->isScheduled("getscale_method"));
    frames(1);
    EXPECT_TRUE(logged("trevan_VIEW_SCALE= 0.900000"));
    EXPECT_FALSE(loading->isScheduled("view_scale"));
}

TEST_F(SkeletonTest, TouchPointIsLoweredWhileTheScreenIsShrunk) {
    // The play button's box reaches up to y = 260; a tap at 290 hits it only
    // when it is lowered by 40.
    for (const float level : {1.0f, 0.9f}) {
        SCOPED_TRACE(level);
        SetUp();
        state().scale_view = level;
        run_screen<game::Home_screen>();
        seconds(1.0);
        tap({384.0f, 290.0f});
        frames(1);
        EXPECT_EQ(traced("effect play_btn.mp3"), level != 1.0f);
        TearDown();
    }
}

TEST_F(SkeletonTest, MenuIgnoresTheBackKeyDuringItsFirstSecond) {
    run_screen<game::Home_screen>();
    frames(59);
    back();
    frames(1);
    EXPECT_FALSE(logged("You pressed back button"));
    EXPECT_FALSE(traced("host extiDialog ()V"));
    back();
    frames(1);
    EXPECT_TRUE(logged("You pressed back button"));
    EXPECT_TRUE(traced("host extiDialog ()V"));
}

TEST_F(SkeletonTest, LockOutSilencesTheBackKeyUntilSetTouchEnable) {
    auto* menu = run_screen<game::Home_screen>();
    seconds(1.5);
    tap(*find(*menu, "video_button"));
    frames(1);
    EXPECT_TRUE(traced("host displayVideoAds ()V"));
    EXPECT_FALSE(eng::director().events().isEnabled());
    EXPECT_TRUE(menu->isScheduled("set_touch_enable"));
    back();
    seconds(0.5);
    EXPECT_FALSE(traced("host extiDialog ()V"));
    seconds(0.3);
    EXPECT_TRUE(eng::director().events().isEnabled());
    back();
    frames(1);
    EXPECT_TRUE(traced("host extiDialog ()V"));
}

// The moves follow the running game's table: a scene row's factory makes
// the next scene, and a popup or a panel, no scene of its own, is refused.
TEST_F(SkeletonTest, MovesGoToTheScenesOfTheTableAndRefuseThePopups) {
    run_screen<game::Home_screen>();
    game::go_to(game::ScreenId::LanguageSelection);
    game::go_to(game::ScreenId::Baby_setting_panel);
    frames(1);
    EXPECT_EQ(scene_name(), "Home_screen");
    EXPECT_EQ(log_.warnings(),
              (std::vector<std::string>{
                  "LanguageSelection is shown inside another screen, not as a scene of its own",
                  "Baby_setting_panel is shown inside another screen, not as a scene of its own"}));
    game::go_to(game::ScreenId::Dressup_playarea);
    frames(1);
    EXPECT_EQ(scene_name(), "Dressup_playarea");
}

TEST_F(SkeletonTest, LockOutPendingWhenTheScreenGoesEndsWithIt) {
    // A screen left by a timer while its lock-out runs takes its
    // set_touch_enable along; the hub does not switch delivery on itself, so
    // without this the game would stay deaf for good.
    auto* menu = run_screen<game::Home_screen>();
    seconds(1.5);
    tap(*find(*menu, "video_button"));
    frames(1);
    ASSERT_FALSE(eng::director().events().isEnabled());
    game::go_to(game::ScreenId::level_screen);
    frames(1);
    EXPECT_EQ(scene_name(), "level_screen");
    EXPECT_TRUE(eng::director().events().isEnabled());
}

// A screen whose lock-outs end under a name of its own, as the spa's do.
class OwnLockoutScreen : public game::Screen<OwnLockoutScreen> {
  public:
    OwnLockoutScreen() : Screen(game::Home_screen::kTraits) {}
    void lock_out() { input_lockout(5.0f, "own_lockout_end"); }

  protected:
    bool build() override { return true; }
};

TEST_F(SkeletonTest, LockOutUnderAScreensOwnNameEndsWhenTheScreenGoes) {
    auto* own = run_screen<OwnLockoutScreen>();
    own->lock_out();
    ASSERT_FALSE(eng::director().events().isEnabled());
    EXPECT_TRUE(own->isScheduled("own_lockout_end"));
    game::go_to(game::ScreenId::level_screen);
    frames(1);
    EXPECT_EQ(scene_name(), "level_screen");
    EXPECT_TRUE(eng::director().events().isEnabled());
}

// A screen whose build fails.
class BrokenScreen : public game::Screen<BrokenScreen> {
  public:
    BrokenScreen() : Screen(game::Home_screen::kTraits) {}

  protected:
    bool build() override { return false; }
};

TEST_F(SkeletonTest, FailedCreationYieldsNoScreenAndNoScene) {
    EXPECT_EQ(BrokenScreen::create(), nullptr);
    EXPECT_EQ(BrokenScreen::createScene(), nullptr);
    auto* menu = run_screen<game::Home_screen>();
    eng::director().replaceScene(BrokenScreen::createScene());
    frames(1);
    EXPECT_EQ(screen<game::Home_screen>(), menu);
}

TEST_F(SkeletonTest, DumpListsTimersAndThePanel) {
    auto* menu = run_screen<game::Home_screen>();
    game::Json dump = game::Json::object();
    menu->dump_state(dump);
    EXPECT_EQ(dump.at("timers"),
              game::Json::array({"moreapps", "Sound_method", "delay_5_second", "set_keypad_enable"}));
    EXPECT_EQ(dump.at("panel").dump(), R"({"class":"Baby_setting_panel","is_open":0})");
    EXPECT_EQ(menu->name(), "Home_screen");
}

} // namespace
