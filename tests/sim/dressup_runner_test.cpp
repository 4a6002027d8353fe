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

using supporttest::Json;

// From the main menu to the dress-up screen, its buttons at rest.
constexpr const char* kToDressup = "wait 10.7\n"
                                   "tap 384 200\n"
                                   "wait 0.5\n"
                                   "tap 374.239828 280.268951\n"
                                   "wait 2.0\n";

// GoogleTest builds a new fixture object for each test, so no test sees another's harness object.
// Runs inside one test share sim_, which is how a store file written by a first run can be read by
// a second.
class DressupRunnerTest : public ::testing::Test {
  protected:
    // Runs the runner on script in the test folder; returns the trace lines
    // without their times.
    std::vector<std::string> run(const fs::path& script, std::vector<std::string> args = {}) {
        // The script path goes after the options. The vector was taken by value, so the append
        // does not reach the caller.
        args.push_back(script.string());
        const supporttest::SimRun r = sim_.run(args);
        // ASSERT_EQ needs a function that returns void, so a failed run is only recorded here and
        // the caller goes on with whatever trace there is.
        EXPECT_EQ(r.status, 0) << r.err;
        return r.untimedLines();
    }
    std::vector<std::string> run_text(const std::string& text, const std::vector<std::string>& args = {}) {
        sim_.write("script.txt", text);
        return run("script.txt", args);
    }

    Json dump(const std::string& name) const { return sim_.dump(name); }
    // The result is null when the path has no node, so tests assert on it before they dereference
    // it. It owns nothing: keep the dump in a named local for as long as the pointer is used.
    static const Json* node(const Json& d, const std::string& path) {
        return supporttest::SimHarness::node(d, path);
    }
    // The assertion for a missing node leaves only this helper, not the test, so a loop over
    // several paths still reports on the remaining ones.
    static void expect_node_at(const Json& d, const std::string& path, double x, double y) {
        const Json* n = node(d, path);
        ASSERT_NE(n, nullptr) << path;
        EXPECT_NEAR((*n).at("x").get<double>(), x, 1e-3) << path;
        EXPECT_NEAR((*n).at("y").get<double>(), y, 1e-3) << path;
    }
    // Compares whole lines, which works only because run() has already taken the times off.
    static long count(const std::vector<std::string>& trace, const std::string& line) {
        return std::count(trace.begin(), trace.end(), line);
    }

    supporttest::SimHarness sim_{"dressup-runner"};
};

// The reward arrives on the host's own thread.
using DressupRunnerThreads = DressupRunnerTest;

// The alias gives this test a suite name of its own, so a filter can pick or leave out
// DressupRunnerThreads while the fixture stays the same.
TEST_F(DressupRunnerThreads, NecklaceSevenIsUnlockedAndWorn) {
    const auto trace = run(supporttest::SimHarness::scenario("dressup-necklace-unlock.txt"));
    EXPECT_EQ(count(trace, "scene Dressup_playarea"), 1);
    EXPECT_EQ(count(trace, "log videos7"), 1);
    EXPECT_EQ(count(trace, "host callRewardedVideo ()V"), 1);
    EXPECT_EQ(count(trace, "store neckless true"), 1);

    const Json after = dump("after-reward.json");
    EXPECT_EQ(after.at("scene").get<std::string>(), "Dressup_playarea");
    // The store spells its key "neckless" while the screen's keys say "necklace". Both spellings
    // are looked up exactly, so neither can be changed on one side alone.
    EXPECT_TRUE(after.at("store").at("neckless").get<bool>());
    EXPECT_FALSE(after.at("store").at("hair").get<bool>());
    EXPECT_EQ(after.at("state").at("get_free_neckless_video").get<double>(), 1);
    EXPECT_EQ(after.at("state").at("FullScreen_ad").get<double>(), 0);
    EXPECT_EQ(after.at("screen").at("category_open").at("necklace").get<double>(), 1);
    EXPECT_EQ(after.at("screen").at("side_page").get<double>(), 1);
    // The choice is already 7 here although the worn sprite below still shows picture 1: the
    // reward opens the category but does not put the necklace on.
    EXPECT_EQ(after.at("screen").at("last_item").at("necklace").get<double>(), 7);
    // The bubble field is part of the screen's state: two bubbles a second.
    EXPECT_GE(after.at("screen").at("bubble_count").get<double>(), 8);
    EXPECT_EQ(after.at("screen").at("last_popped").get<double>(), 0);
    // The markers are moved far off the screen, not removed, so their nodes must still be found at
    // the new position.
    for (int k = 1; k <= 5; ++k) {
        expect_node_at(after, "Dressup_playarea/lock_markers[necklace][" + std::to_string(k) + "]", 2000,
                       2000);
    }
    const Json* worn_before = node(after, "Dressup_playarea/worn_sprite[necklace]");
    ASSERT_NE(worn_before, nullptr);
    EXPECT_EQ((*worn_before).at("picture").get<std::string>(), "DressupNecklace 1_Use.png");

    // The second dump follows the wearing of the necklace: the picture goes from 1 to 7 and
    // FullScreen_ad from 0 to 1.
    const Json worn = dump("worn.json");
    const Json* necklace = node(worn, "Dressup_playarea/worn_sprite[necklace]");
    ASSERT_NE(necklace, nullptr);
    EXPECT_EQ((*necklace).at("picture").get<std::string>(), "DressupNecklace 7_Use.png");
    EXPECT_EQ(worn.at("state").at("FullScreen_ad").get<double>(), 1);
    EXPECT_EQ(worn.at("screen").at("praise_point").at(0).get<double>(), 409);
    EXPECT_EQ(worn.at("screen").at("praise_point").at(1).get<double>(), 736);
    // Input is still off at this moment, so the check depends on when the scenario takes the dump.
    EXPECT_FALSE(worn.at("input_enabled").get<bool>());
    EXPECT_EQ(count(trace, "effect texture_change.mp3"), 1);
    const Json* thumb = node(worn, "Dressup_playarea/thumbnails[necklace][7]");
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ((*thumb).at("picture").get<std::string>(), "Dressupnecklace 7_Penal.png");
}

TEST_F(DressupRunnerTest, UnlockFromAnEarlierRunKeepsTheMarkersAway) {
    // Only the exit status of this run is checked; what matters is the store.txt it leaves for the
    // run below.
    run(supporttest::SimHarness::scenario("dressup-necklace-unlock.txt"), {"--store", "store.txt"});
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
    // Dumped before necklace 7 is tapped, so the markers' absence comes from the stored unlock and
    // not from wearing the item.
    const Json page2 = dump("page2.json");
    for (int k = 1; k <= 5; ++k) {
        const std::string path = "Dressup_playarea/lock_markers[necklace][" + std::to_string(k) + "]";
        expect_node_at(page2, path, 2000, 2000);
    }
    EXPECT_EQ(count(trace, "host callRewardedVideo ()V"), 0);
    const Json worn = dump("worn.json");
    const Json* necklace = node(worn, "Dressup_playarea/worn_sprite[necklace]");
    ASSERT_NE(necklace, nullptr);
    EXPECT_EQ((*necklace).at("picture").get<std::string>(), "DressupNecklace 7_Use.png");
}

TEST_F(DressupRunnerTest, RewardWithNoRequestWritesNothing) {
    const auto trace = run_text(std::string(kToDressup) + "reward\n"
                                                          "frames 2\n"
                                                          "dump after.json\n");
    // Proves that the reward was really handled. Without this line the search for store lines
    // could pass merely because nothing had happened.
    const auto done = std::find(trace.begin(), trace.end(), "log get_free_item_video callRewardedVideo");
    ASSERT_NE(done, trace.end());
    // The search starts where the dress-up screen opens, so store lines from the launch before it
    // do not count.
    const auto reward_start = std::find(trace.begin(), trace.end(), "scene Dressup_playarea");
    for (auto it = reward_start; it != trace.end(); ++it) {
        // With position 0, rfind can match only at the start of the line: "store neckless true"
        // gives 0 and fails, while "log store" gives npos and passes.
        EXPECT_NE(it->rfind("store", 0), 0u) << *it;
    }
    const Json after = dump("after.json");
    EXPECT_FALSE(after.at("store").at("neckless").get<bool>());
    EXPECT_EQ(after.at("screen").at("category_open").at("necklace").get<double>(), 0);
}

} // namespace

namespace {

TEST_F(DressupRunnerTest, FullScreenAdWithThe16thAndThe31stItem) {
    // Opens the hair category and waits 1.5 s, longer than its 1 s lock-out, so the first item tap
    // is not swallowed.
    std::string script = std::string(kToDressup) + "tap 70 606.844238\nwait 1.5\n";
    for (int n = 1; n <= 31; ++n) {
        script += "tap 715 755\nwait 1.1\n";
        // Dumps on both sides of each expected advertisement: the last item before it and the item
        // that brings it.
        if (n == 15 || n == 16 || n == 30 || n == 31) {
            script += "dump item" + std::to_string(n) + ".json\n";
        }
    }
    const auto trace = run_text(script);
    // One sound for each tap shows that none was lost, so n in the loop really is the number of
    // items put on.
    EXPECT_EQ(count(trace, "effect texture_change.mp3"), 31);
    EXPECT_EQ(count(trace, "host AppLovin_FullAd ()V"), 2);
    // Pairs of item number and counter. The counter climbs to 15, and the next item shows the
    // advertisement and leaves it at 1, not 0; so the second one comes 15 items after the first,
    // at 16 + 15 = 31.
    const std::pair<int, int> expected[] = {{15, 15}, {16, 1}, {30, 15}, {31, 1}};
    for (const auto& [item, counter] : expected) {
        EXPECT_EQ(dump("item" + std::to_string(item) + ".json").at("state").at("FullScreen_ad").get<double>(),
                  counter)
            << "after item " << item;
    }
}

} // namespace

namespace {

// The settings panel's home item leaves 0.5 s later; a category opened in
// between starts a lock-out that the dress-up screen cannot end any more.
TEST_F(DressupRunnerTest, LockoutPendingWhenTheScreenGoesEndsWithIt) {
    // Counted from the home tap, hair is tapped at 0.1 s, the screen goes at 0.5 s and the
    // lock-out would have run until 1.1 s, so about 0.6 s of it is still pending when the scene
    // changes.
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
    const Json hub = dump("hub.json");
    EXPECT_EQ(hub.at("scene").get<std::string>(), "level_screen");
    // If the lock-out outlived its screen, input would stay off in the hub, with nothing left to
    // turn it on again.
    EXPECT_TRUE(hub.at("input_enabled").get<bool>());
    EXPECT_EQ(dump("menu.json").at("scene").get<std::string>(), "Home_screen");
}

} // namespace
