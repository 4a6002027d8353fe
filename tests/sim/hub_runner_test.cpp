// The activity hub through the headless runner.
#include "sim_harness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using gftest::SimHarness;

// From the main menu's play button to the hub; a tap on the third tile in the
// hub's first frame opens the popup, whose backdrop keeps a tap from the spa
// tile; the back key leads to the main menu.
TEST(HubRunner, GateTapPopupAndBackKey) {
    const SimHarness sim("hub-runner");
    const gftest::SimRun r = sim.script("wait 10.5\n"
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
    ASSERT_EQ(r.status, 0) << r.err;

    const minijson::Value gate = sim.dump("gate.json");
    EXPECT_EQ(gate["scene"].str(), "level_screen");
    EXPECT_EQ(gate["screen"]["chosen_tile"].num(), 3);
    EXPECT_EQ(gate["state"]["get_rateus_item"].num(), 2);
    const minijson::Value* popup = SimHarness::node(gate, "level_screen/Rate_Us_Popup_screen/popup_sprite");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ((*popup)["x"].num(), 384);
    EXPECT_NE(SimHarness::node(gate, "level_screen/Rate_Us_Popup_screen/rate_menu/rate_item"), nullptr);

    const minijson::Value shown = sim.dump("shown.json");
    EXPECT_EQ(shown["screen"]["chosen_tile"].num(), 3);
    EXPECT_GE(shown["screen"]["bubble_count"].num(), 1);
    const minijson::Value* bubble = SimHarness::node(shown, "level_screen/bubbles[1]");
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ((*bubble)["tag"].num(), 1);
    EXPECT_EQ((*bubble)["opacity"].num(), 250);
    std::vector<std::string> timers;
    for (const minijson::Value& t : shown["screen"]["timers"].arr()) {
        timers.push_back(t.str());
    }
    ASSERT_GE(timers.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(timers.begin(), timers.begin() + 2),
              (std::vector<std::string>{"lockopen", "tag_genarate"}));

    EXPECT_EQ(sim.dump("menu.json")["scene"].str(), "Home_screen");
    EXPECT_EQ(r.count("scene level_screen"), 1);
    EXPECT_GE(r.count("log You pressed back button"), 1);
    EXPECT_TRUE(r.kind("particle").empty());
}

} // namespace
