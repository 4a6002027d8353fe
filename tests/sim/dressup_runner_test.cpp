// The dress-up activity through the headless runner: the necklace unlock from
// the main menu on, an unlock kept by the store for the next launch, a reward
// nobody asked for, and the advertisement counter over a long visit.
#include "sim_harness.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// From the main menu to the dress-up screen, its buttons at rest.
constexpr const char* kToDressup = "wait 10.7\n"
                                   "tap 384 200\n"
                                   "wait 0.5\n"
                                   "tap 374.239828 280.268951\n"
                                   "wait 2.0\n";

class DressupRunnerTest : public ::testing::Test {
  protected:
    // Runs the runner on script in the test folder; returns the trace lines
    // without their times.
    std::vector<std::string> run(const fs::path& script, std::vector<std::string> args = {}) {
        args.push_back(script.string());
        const gftest::SimRun r = sim_.run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.untimedLines();
    }
    std::vector<std::string> run_text(const std::string& text, const std::vector<std::string>& args = {}) {
        sim_.write("script.txt", text);
        return run("script.txt", args);
    }

    minijson::Value dump(const std::string& name) const { return sim_.dump(name); }
    static const minijson::Value* node(const minijson::Value& d, const std::string& path) {
        return gftest::SimHarness::node(d, path);
    }
    static void expect_node_at(const minijson::Value& d, const std::string& path, double x, double y) {
        const minijson::Value* n = node(d, path);
        ASSERT_NE(n, nullptr) << path;
        EXPECT_NEAR((*n)["x"].num(), x, 1e-3) << path;
        EXPECT_NEAR((*n)["y"].num(), y, 1e-3) << path;
    }
    static long count(const std::vector<std::string>& trace, const std::string& line) {
        return std::count(trace.begin(), trace.end(), line);
    }

    gftest::SimHarness sim_{"dressup-runner"};
};

TEST_F(DressupRunnerTest, NecklaceSevenIsUnlockedAndWorn) {
    const auto trace = run(gftest::SimHarness::scenario("dressup-necklace-unlock.txt"));
    EXPECT_EQ(count(trace, "scene Dressup_playarea"), 1);
    EXPECT_EQ(count(trace, "log videos7"), 1);
    EXPECT_EQ(count(trace, "host callRewardedVideo ()V"), 1);
    EXPECT_EQ(count(trace, "store neckless true"), 1);

    const minijson::Value after = dump("after-reward.json");
    EXPECT_EQ(after["scene"].str(), "Dressup_playarea");
    EXPECT_TRUE(after["store"]["neckless"].b());
    EXPECT_FALSE(after["store"]["hair"].b());
    EXPECT_EQ(after["state"]["get_free_neckless_video"].num(), 1);
    EXPECT_EQ(after["state"]["FullScreen_ad"].num(), 0);
    EXPECT_EQ(after["screen"]["category_open"]["necklace"].num(), 1);
    EXPECT_EQ(after["screen"]["side_page"].num(), 1);
    EXPECT_EQ(after["screen"]["last_item"]["necklace"].num(), 7);
    // The bubble field is part of the screen's state: two bubbles a second.
    EXPECT_GE(after["screen"]["bubble_count"].num(), 8);
    EXPECT_EQ(after["screen"]["last_popped"].num(), 0);
    for (int k = 1; k <= 5; ++k) {
        expect_node_at(after, "Dressup_playarea/lock_markers[necklace][" + std::to_string(k) + "]", 2000,
                       2000);
    }
    const minijson::Value* worn_before = node(after, "Dressup_playarea/worn_sprite[necklace]");
    ASSERT_NE(worn_before, nullptr);
    EXPECT_EQ((*worn_before)["picture"].str(), "DressupNecklace 1_Use.png");

    const minijson::Value worn = dump("worn.json");
    const minijson::Value* necklace = node(worn, "Dressup_playarea/worn_sprite[necklace]");
    ASSERT_NE(necklace, nullptr);
    EXPECT_EQ((*necklace)["picture"].str(), "DressupNecklace 7_Use.png");
    EXPECT_EQ(worn["state"]["FullScreen_ad"].num(), 1);
    EXPECT_EQ(worn["screen"]["praise_point"][0].num(), 409);
    EXPECT_EQ(worn["screen"]["praise_point"][1].num(), 736);
    EXPECT_FALSE(worn["input_enabled"].b());
    EXPECT_EQ(count(trace, "effect texture_change.mp3"), 1);
    const minijson::Value* thumb = node(worn, "Dressup_playarea/thumbnails[necklace][7]");
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ((*thumb)["picture"].str(), "Dressupnecklace 7_Penal.png");
}

TEST_F(DressupRunnerTest, UnlockFromAnEarlierRunKeepsTheMarkersAway) {
    run(gftest::SimHarness::scenario("dressup-necklace-unlock.txt"), {"--store", "store.txt"});
    // The next launch of the same installation: necklace 7 is worn at once.
    const auto trace = run_text(std::string(kToDressup) + "tap 70 494.029541\n"
                                                          "wait 2.0\n"
                                                          "tap 726.437134 171.559189\n"
                                                          "wait 1.2\n"
                                                          "dump page2.json\n"
                                                          "tap 715 650\n"
                                                          "wait 0.1\n"
                                                          "dump worn.json\n",
                                {"--store", "store.txt"});
    const minijson::Value page2 = dump("page2.json");
    for (int k = 1; k <= 5; ++k) {
        const std::string path = "Dressup_playarea/lock_markers[necklace][" + std::to_string(k) + "]";
        expect_node_at(page2, path, 2000, 2000);
    }
    EXPECT_EQ(count(trace, "host callRewardedVideo ()V"), 0);
    const minijson::Value worn = dump("worn.json");
    const minijson::Value* necklace = node(worn, "Dressup_playarea/worn_sprite[necklace]");
    ASSERT_NE(necklace, nullptr);
    EXPECT_EQ((*necklace)["picture"].str(), "DressupNecklace 7_Use.png");
}

TEST_F(DressupRunnerTest, RewardWithNoRequestWritesNothing) {
    const auto trace = run_text(std::string(kToDressup) + "reward\n"
                                                          "frames 2\n"
                                                          "dump after.json\n");
    const auto done = std::find(trace.begin(), trace.end(), "log get_free_item_video callRewardedVideo");
    ASSERT_NE(done, trace.end());
    const auto reward_start = std::find(trace.begin(), trace.end(), "scene Dressup_playarea");
    for (auto it = reward_start; it != trace.end(); ++it) {
        EXPECT_NE(it->rfind("store", 0), 0u) << *it;
    }
    const minijson::Value after = dump("after.json");
    EXPECT_FALSE(after["store"]["neckless"].b());
    EXPECT_EQ(after["screen"]["category_open"]["necklace"].num(), 0);
}

} // namespace

namespace {

TEST_F(DressupRunnerTest, FullScreenAdWithThe16thAndThe31stItem) {
    std::string script = std::string(kToDressup) + "tap 70 606.844238\nwait 1.5\n";
    for (int n = 1; n <= 31; ++n) {
        script += "tap 715 755\nwait 1.1\n";
        if (n == 15 || n == 16 || n == 30 || n == 31) {
            script += "dump item" + std::to_string(n) + ".json\n";
        }
    }
    const auto trace = run_text(script);
    EXPECT_EQ(count(trace, "effect texture_change.mp3"), 31);
    EXPECT_EQ(count(trace, "host AppLovin_FullAd ()V"), 2);
    const std::pair<int, int> expected[] = {{15, 15}, {16, 1}, {30, 15}, {31, 1}};
    for (const auto& [item, counter] : expected) {
        EXPECT_EQ(dump("item" + std::to_string(item) + ".json")["state"]["FullScreen_ad"].num(), counter)
            << "after item " << item;
    }
}

} // namespace

namespace {

// The settings panel's home item leaves 0.5 s later; a category opened in
// between starts a lock-out that the dress-up screen cannot end any more.
TEST_F(DressupRunnerTest, LockoutPendingWhenTheScreenGoesEndsWithIt) {
    run_text(std::string(kToDressup) + "tap 60 960\n" // settings button: fan out
                                       "wait 1.5\n"
                                       "tap 180 960\n" // home item
                                       "wait 0.1\n"
                                       "tap 70 606.844238\n" // hair: 1 s lock-out
                                       "wait 1.0\n"
                                       "dump hub.json\n"
                                       "back\n"
                                       "wait 0.1\n"
                                       "dump menu.json\n");
    const minijson::Value hub = dump("hub.json");
    EXPECT_EQ(hub["scene"].str(), "level_screen");
    EXPECT_TRUE(hub["input_enabled"].b());
    EXPECT_EQ(dump("menu.json")["scene"].str(), "Home_screen");
}

} // namespace
