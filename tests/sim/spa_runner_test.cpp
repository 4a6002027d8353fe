// The spa through the headless runner: the scenario that plays it from the
// hub's spa tile to its end and back to the hub by the panel's home button.
#include "sim_harness.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(SpaRunner, PlaythroughFromTheHubToTheEndAndBack) {
    const gftest::SimHarness sim("spa-runner");
    const gftest::SimRun r = sim.run({gftest::SimHarness::scenario("spa-playthrough.txt").string()});
    ASSERT_EQ(r.status, 0) << r.err;

    const std::vector<std::string> trace = r.untimedLines();
    std::vector<std::string> scenes;
    std::copy_if(trace.begin(), trace.end(), std::back_inserter(scenes),
                 [](const std::string& l) { return l.rfind("scene ", 0) == 0; });
    EXPECT_EQ(scenes,
              (std::vector<std::string>{"scene Loading_Screen", "scene Home_screen", "scene level_screen",
                                        "scene spa_screen_playarea", "scene level_screen"}));

    const auto start = sim.dump("spa-start.json")["screen"];
    EXPECT_EQ(start["offer_state"]["soap"].num(), 1.0);
    EXPECT_EQ(start["panel"]["is_open"].num(), 0.0);

    const auto end = sim.dump("spa-end.json");
    const auto& s = end["screen"];
    ASSERT_EQ(end["scene"].str(), "spa_screen_playarea");
    for (const auto& [step, offer] : s["offer_state"].obj()) {
        const bool shower = step.rfind("shower", 0) == 0;
        EXPECT_EQ(offer.num(), shower ? 100.0 : step == "cucumbers" ? 4.0 : 2.0) << step;
        const auto& d = s["drag_state"][step];
        if (step == "cucumbers") {
            EXPECT_EQ(d[0].num(), 2.0);
            EXPECT_EQ(d[1].num(), 4.0);
        } else {
            EXPECT_EQ(d.num(), 2.0) << step;
        }
    }
    EXPECT_EQ(s["tool_page"].num(), 5.0);
    EXPECT_EQ(s["panel"]["is_open"].num(), 1.0);

    // After the tweezer and after towel 3; every step but the tweezer and
    // the steamer ends with the star burst.
    EXPECT_EQ(r.count("host AppLovin_FullAd ()V"), 2);
    EXPECT_EQ(r.count("particle attrection_star.plist"), 13);
    EXPECT_EQ(r.count("effect cool.mp3"), 3);
    EXPECT_EQ(r.count("effect nice1.mp3"), 4);
    EXPECT_EQ(r.count("effect ohwow.mp3"), 6);
    EXPECT_EQ(r.count("host showFullAd ()V"), 1);

    const auto hub = sim.dump("hub.json");
    EXPECT_EQ(hub["scene"].str(), "level_screen");
}

} // namespace
