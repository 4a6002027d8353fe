// The spa through the headless runner: the scenario that plays it from the
// hub's spa tile to its end and back to the hub by the panel's home button.
#include "sim_harness.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

using supporttest::Json;

TEST(SpaRunner, PlaythroughFromTheHubToTheEndAndBack) {
    const supporttest::SimHarness sim("spa-runner");
    const supporttest::SimRun r =
        sim.run({supporttest::SimHarness::scenario("spa-playthrough.txt").string()});
    ASSERT_EQ(r.status, 0) << r.err;

    const std::vector<std::string> trace = r.untimedLines();
    std::vector<std::string> scenes;
    std::copy_if(trace.begin(), trace.end(), std::back_inserter(scenes),
                 [](const std::string& l) { return l.rfind("scene ", 0) == 0; });
    EXPECT_EQ(scenes,
              (std::vector<std::string>{"scene Loading_Screen", "scene Home_screen", "scene level_screen",
                                        "scene spa_screen_playarea", "scene level_screen"}));

    const auto start = sim.dump("spa-start.json").at("screen");
    EXPECT_EQ(start.at("offer_state").at("soap").get<double>(), 1.0);
    EXPECT_EQ(start.at("panel").at("is_open").get<double>(), 0.0);

    const auto end = sim.dump("spa-end.json");
    const auto& s = end.at("screen");
    ASSERT_EQ(end.at("scene").get<std::string>(), "spa_screen_playarea");
    for (const auto& [step, offer] : s.at("offer_state").items()) {
        const bool shower = step.rfind("shower", 0) == 0;
        EXPECT_EQ(offer.get<double>(), shower ? 100.0 : step == "cucumbers" ? 4.0 : 2.0) << step;
        const auto& d = s.at("drag_state").at(step);
        if (step == "cucumbers") {
            EXPECT_EQ(d.at(0).get<double>(), 2.0);
            EXPECT_EQ(d.at(1).get<double>(), 4.0);
        } else {
            EXPECT_EQ(d.get<double>(), 2.0) << step;
        }
    }
    EXPECT_EQ(s.at("tool_page").get<double>(), 5.0);
    EXPECT_EQ(s.at("panel").at("is_open").get<double>(), 1.0);

    // After the tweezer and after towel 3; every step but the tweezer and
    // the steamer ends with the star burst.
    EXPECT_EQ(r.count("host AppLovin_FullAd ()V"), 2);
    EXPECT_EQ(r.count("particle attrection_star.plist"), 13);
    EXPECT_EQ(r.count("effect cool.mp3"), 3);
    EXPECT_EQ(r.count("effect nice1.mp3"), 4);
    EXPECT_EQ(r.count("effect ohwow.mp3"), 6);
    EXPECT_EQ(r.count("host showFullAd ()V"), 1);

    const auto hub = sim.dump("hub.json");
    EXPECT_EQ(hub.at("scene").get<std::string>(), "level_screen");
}

} // namespace
