// The activity hub through the headless runner.
#include "sim_harness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using supporttest::Json;

using supporttest::SimHarness;

// From the main menu's play button to the hub; a tap on the third tile in the
// hub's first frame opens the popup, whose backdrop keeps a tap from the spa
// tile; the back key leads to the main menu.
TEST(HubRunner, GateTapPopupAndBackKey) {
    const SimHarness sim("hub-runner");
    // Single frames are used around the tile tap because it has to land in the hub's first frame;
    // a wait in seconds would let many frames pass.
    const supporttest::SimRun r = sim.script("wait 10.5\n"
                                             "tap 384 200\n"
                                             "frames 1\n"
                                             "tap 374.24 280.27\n"
                                             "frames 1\n"
                                             "dump gate.json\n"
                                             "tap 186.72 700.56\n"
                                             "wait 0.5\n"
                                             "dump shown.json\n"
                                             "back\n"
                                             "frames 1\n"
                                             "dump menu.json\n",
                                             {"--trace", "trace.txt"});
    // Fatal, because the dumps read below exist only if the script ran to its end.
    ASSERT_EQ(r.status, 0) << r.err;

    const Json gate = sim.dump("gate.json");
    EXPECT_EQ(gate.at("scene").get<std::string>(), "level_screen");
    EXPECT_EQ(gate.at("screen").at("chosen_tile").get<double>(), 3);
    EXPECT_EQ(gate.at("state").at("get_rateus_item").get<double>(), 2);
    const Json* popup = SimHarness::node(gate, "level_screen/Rate_Us_Popup_screen/popup_sprite");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ((*popup).at("x").get<double>(), 384);
    EXPECT_NE(SimHarness::node(gate, "level_screen/Rate_Us_Popup_screen/rate_menu/rate_item"), nullptr);

    const Json shown = sim.dump("shown.json");
    // Still 3 after the tap on the spa tile: the backdrop took that tap, otherwise the choice
    // would have changed.
    EXPECT_EQ(shown.at("screen").at("chosen_tile").get<double>(), 3);
    // A lower bound, as the number of bubbles grows with time; one is enough for the look at
    // bubbles[1] below.
    EXPECT_GE(shown.at("screen").at("bubble_count").get<double>(), 1);
    const Json* bubble = SimHarness::node(shown, "level_screen/bubbles[1]");
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ((*bubble).at("tag").get<double>(), 1);
    EXPECT_EQ((*bubble).at("opacity").get<double>(), 250);
    std::vector<std::string> timers;
    for (const Json& t : shown.at("screen").at("timers")) {
        timers.push_back(t.get<std::string>());
    }
    // Must stay fatal and come first: begin() + 2 on a shorter vector is undefined behaviour.
    ASSERT_GE(timers.size(), 2u);
    // Only the first two timers and their order are fixed; others may follow them.
    EXPECT_EQ(std::vector<std::string>(timers.begin(), timers.begin() + 2),
              (std::vector<std::string>{"lockopen", "tag_genarate"}));

    EXPECT_EQ(sim.dump("menu.json").at("scene").get<std::string>(), "Home_screen");
    // Exactly one entry shows that neither the popup nor the blocked tap loaded the hub again.
    EXPECT_EQ(r.count("scene level_screen"), 1);
    EXPECT_GE(r.count("log You pressed back button"), 1);
    // The whole visit, popup included, must leave no particle entries in the trace.
    EXPECT_TRUE(r.kind("particle").empty());
}

} // namespace
