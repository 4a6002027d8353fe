// Launch: first-run defaults, the view and frame set-up, the loading screen
// as first scene, and the background / foreground hooks.
#include "game_fixture.h"

#include <filesystem>
#include <fstream>
#include <core/StateDump.h>
#include <screens/Loading_Screen.h>

namespace {

using LaunchTest = gametest::GameTest;

// The order matters: the first-launch test compares the whole sequence of writes, so a key moved
// here must move in the launch code too. The truncated-store test uses the same sixteen names as a
// plain set of earned unlocks.
const std::vector<std::string> kUnlockKeysInResetOrder{
    "makeuplens",  "makeuplash",   "makeupshadow",   "makeupeyebrow", "makeuphair", "makeuplips",
    "makeupblush", "makeupearing", "makeupneckless", "dress",         "hair",       "braclate",
    "earing",      "neckless",     "prop",           "tail"};

TEST_F(LaunchTest, FirstLaunchWritesTheMarkersThenEveryUnlockKeyInOrder) {
    launch();

    // The two markers come first, each with its flush, then sixteen keys with a flush after each:
    // 4 + 16 * 2 = 36 lines in all.
    std::vector<std::string> expected{"store temp2 1", "store-flush", "store temp 1", "store-flush"};
    for (const std::string& key : kUnlockKeysInResetOrder) {
        expected.push_back("store " + key + " false");
        expected.push_back("store-flush");
    }
    std::vector<std::string> writes;
    for (const std::string& l : trace_.lines()) {
        if (l.rfind("store", 0) == 0) {
            writes.push_back(l);
        }
    }
    EXPECT_EQ(writes, expected);
    // The expected list holds no set_language write, so this 0 is what the store gives for a key
    // that launch left alone.
    EXPECT_EQ(eng::settings().getInt("set_language"), 0);
    EXPECT_EQ(scene_name(), "Loading_Screen");
}

TEST_F(LaunchTest, LaunchSetsUpViewFrameRateMusicAndContext) {
    launch();
    const eng::Director& d = eng::director();
    ASSERT_NE(d.view(), nullptr);
    EXPECT_EQ(d.view()->name(), "glimmerfall");
    EXPECT_FALSE(d.displayStats());
    EXPECT_DOUBLE_EQ(d.animationInterval(), 1.0 / 60.0);
    EXPECT_EQ(d.visibleSize(), (eng::Size{768.0f, 1024.0f}));
    EXPECT_EQ(eng::audio().music(), "WavelinSound.mp3");
    EXPECT_TRUE(eng::audio().musicLoop());
    EXPECT_FLOAT_EQ(eng::audio().musicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(eng::audio().effectsVolume(), 1.0f);
    const eng::ContextAttributes a = eng::Application::contextAttributes();
    EXPECT_EQ((std::vector<int>{a.red, a.green, a.blue, a.alpha, a.depth, a.stencil}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
    EXPECT_EQ(eng::Application::instance(), runtime_->application());
}

TEST_F(LaunchTest, SecondLaunchWritesNothingAndKeepsEarnedUnlocks) {
    launch();
    eng::settings().setBool("neckless", true);
    eng::director().reset();
    // The mark is taken after the test's own setBool and the director reset, so the loop below
    // looks just at what the second launch traced.
    const std::size_t before = trace_.lines().size();

    launch();
    const auto lines = trace_.lines();
    for (std::size_t i = before; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].rfind("store", 0), 0u) << lines[i];
    }
    EXPECT_TRUE(eng::settings().getBool("neckless"));
}

// A store file cut at any byte (a write that never finished, a disk that lost
// the file's tail) keeps the lines before the cut; the markers sort after
// the unlock keys, so most cuts take them. The next launch keeps every
// unlock whose line survived, in memory and on the disk.
TEST_F(LaunchTest, AStoreCutAnywhereKeepsEveryUnlockWhoseLineSurvived) {
    eng::SettingsStore::Map earned{{"temp2", 1}, {"temp", 1}, {"set_language", 3}};
    for (const std::string& key : kUnlockKeysInResetOrder) {
        earned[key] = true;
    }
    const std::string whole = eng::SettingsStore::serialize(earned);
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "launch-cut-store";
    const std::filesystem::path store = dir / "settings.store";
    int lost = 0;
    // Cut 0 gives an empty file and the last cut drops the final byte alone, so the complete store
    // is not among the cases.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string kept = whole.substr(0, cut);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before start() opens it. Binary mode keeps a newline as one byte, which the cut
        // positions rely on.
        std::ofstream(store, std::ios::binary) << kept;
        start(host_, store);
        launch();
        frames(1); // the launch's write
        // This copy keeps the in-memory values of the launch. The restart below reads the file
        // again, so a value that was right in memory but did not reach the disk is caught as well.
        const eng::SettingsStore::Map launched = eng::settings().snapshot();
        runtime_.reset();
        start(host_, store);
        for (const std::string& key : kUnlockKeysInResetOrder) {
            // The newline is part of the search, so a line cut just before it counts as lost and
            // is not checked. The leading "bool " stops "hair" from matching inside "makeuphair".
            if (kept.find("bool " + key + " true\n") == std::string::npos) {
                continue;
            }
            const bool saved = eng::settings().getBool(key);
            EXPECT_TRUE(launched.at(key) == eng::SettingsStore::Value(true) && saved)
                << key << " lost after a cut at byte " << cut;
            lost += saved ? 0 : 1;
        }
        EXPECT_EQ(eng::settings().getInt("temp"), 1) << "cut at byte " << cut;
    }
    EXPECT_EQ(lost, 0);
    runtime_.reset();
    std::filesystem::remove_all(dir);
}

TEST_F(LaunchTest, MarkersOtherThanOneRunTheirBranchAgain) {
    struct Case {
        int temp2, temp;
        bool rewrites_temp2, resets_unlocks;
    };
    // The two markers act independently: temp2 = 2 rewrites temp2 alone, temp = 2 rewrites temp
    // and clears the unlocks, and 1/1 does neither.
    for (const Case c : {Case{1, 2, false, true}, Case{2, 1, true, false}, Case{1, 1, false, false}}) {
        // A fresh start for the case. The framework also calls SetUp and TearDown around the test
        // body, so with three cases each runs four times and the fixture has to bear the
        // repetition.
        SetUp();
        eng::settings().setInt("temp2", c.temp2);
        eng::settings().setInt("temp", c.temp);
        eng::settings().setBool("tail", true);
        const std::size_t before = trace_.lines().size();
        launch();
        const auto lines = trace_.lines();
        const std::vector<std::string> after(lines.begin() + static_cast<long>(before), lines.end());
        auto has = [&](const std::string& l) {
            return std::find(after.begin(), after.end(), l) != after.end();
        };
        EXPECT_EQ(has("store temp2 1"), c.rewrites_temp2) << c.temp2 << "/" << c.temp;
        EXPECT_EQ(has("store temp 1"), c.resets_unlocks) << c.temp2 << "/" << c.temp;
        EXPECT_EQ(eng::settings().getBool("tail"), !c.resets_unlocks);
        EXPECT_EQ(eng::settings().getInt("temp"), c.resets_unlocks ? 1 : c.temp);
        TearDown();
    }
}

TEST_F(LaunchTest, LoadingScreenGivesWayToTheMenuAfterExactlyTenSeconds) {
    launch();
    // At 60 frames a second, 599 frames are about 9.983 s; the single frame further down is the
    // 600th and completes the ten seconds.
    frames(599);
    EXPECT_EQ(scene_name(), "Loading_Screen");
    // Taps and the back key do not skip it; back only asks for the exit dialog.
    tap({384.0f, 512.0f});
    back();
    EXPECT_EQ(scene_name(), "Loading_Screen");
    frames(1);
    EXPECT_EQ(scene_name(), "Home_screen");
    EXPECT_TRUE(traced("host extiDialog ()V"));
    EXPECT_TRUE(logged("You pressed back button"));
}

TEST_F(LaunchTest, BackgroundStopsTimeAndForegroundResumesSilentMusic) {
    game::Game_app& app = launch();
    frames(300);
    state().is_music_on = false;
    // Launch leaves the music at 0.5, so a foreground hook that put that volume back instead of
    // just resuming would fail the 0.0 check below.
    eng::audio().setBackgroundMusicVolume(0.0f);

    app.onEnterBackground();
    EXPECT_TRUE(eng::audio().musicPaused());
    // The refused frame matters to the count as well: had its 1/60 s been added, 300 + 1 + 299
    // would reach 600 and the menu would appear one frame early.
    EXPECT_FALSE(eng::director().stepFrame(1.0 / 60.0));
    app.onEnterForeground();
    EXPECT_FALSE(eng::audio().musicPaused());
    EXPECT_FLOAT_EQ(eng::audio().musicVolume(), 0.0f);

    // The paused time did not count: the ten seconds still need 300 frames.
    frames(299);
    EXPECT_EQ(scene_name(), "Loading_Screen");
    frames(1);
    EXPECT_EQ(scene_name(), "Home_screen");
}

TEST_F(LaunchTest, DumpOfProcessStateNamesEveryVariable) {
    state().get_free_Braclate_video = 1;
    state().scale_view = 0.9f;
    game::Json dumped = game::Json::object();
    game::dump_process_state(dumped);
    std::vector<std::string> keys;
    for (const auto& [k, v] : dumped.items()) {
        keys.push_back(k);
    }
    ASSERT_EQ(keys.size(), 22u);
    // These six names are not in alphabetical order, so the dump has to keep insertion order; a
    // sorted JSON object would fail here even with the right 22 keys.
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 6),
              (std::vector<std::string>{"scale_view", "get_rateus_item", "FullScreen_ad", "is_music_on",
                                        "LanguageID", "isAdShowing"}));
    EXPECT_EQ(dumped.at("get_free_Braclate_video"), 1);
    EXPECT_EQ(dumped.at("scale_view").get<float>(), 0.9f);

    // A new application starts from the state of a fresh process.
    start(host_);
    EXPECT_EQ(state().get_free_Braclate_video.load(), 0);
    EXPECT_EQ(state().scale_view, 1.0f);
}

} // namespace
