// Monkey sessions end to end: the built runner with --monkey; its traces,
// reproductions and their replays compared.
#include "sim_harness.h"

#include <gtest/gtest.h>
#include <navigation/Screens.h>
#include <regex>
#include <string>
#include <vector>

namespace {

using supporttest::SimHarness;
using supporttest::SimRun;

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(Monkey, TheSeedAndTheOptionsAloneDecideTheSession) {
    const SimHarness sim("monkey-seed");
    const std::vector<std::string> base = {"--monkey", "4", "--minutes", "3"};
    const SimRun a = sim.run(with(base, {"--trace", "a.txt"}));
    const SimRun b = sim.run(with(base, {"--trace", "b.txt"}));
    const SimRun otherSeed = sim.run({"--monkey", "5", "--minutes", "3", "--trace", "c.txt"});
    const SimRun otherMix = sim.run(with(base, {"--mix", "aimed=10,back=20", "--trace", "d.txt"}));
    for (const SimRun* r : {&a, &b, &otherSeed, &otherMix}) {
        ASSERT_EQ(r->status, 0) << r->err;
    }
    EXPECT_GT(a.trace.size(), 10000u);
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_NE(a.trace, otherSeed.trace);
    EXPECT_NE(a.trace, otherMix.trace);
    // A clean session sums up what it saw and leaves no reproduction.
    EXPECT_NE(b.err.find("monkey: seed=4 frames="), std::string::npos) << b.err;
    EXPECT_NE(b.err.find("result=clean"), std::string::npos) << b.err;
    EXPECT_FALSE(sim.exists("monkey-4.txt"));
}

// The summary gives the minutes the session was asked for, also when the
// game spent much of them in the background (where no frame of its runs).
TEST(Monkey, TheSummaryCountsTheMinutesAskedFor) {
    const SimHarness sim("monkey-minutes");
    const SimRun r = sim.run({"--monkey", "6", "--minutes", "2", "--trace", "t.txt", "--mix",
                              "aimed=0,tap=1,drag=0,glide=0,back=0,background=9,reward=0,wait=0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(" minutes=2.00 "), std::string::npos) << r.err;
    const std::regex framesRun(R"(frames=(\d+) )");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.err, m, framesRun)) << r.err;
    EXPECT_LT(std::stoul(m[1]), 2u * 3600u * 3u / 4u) << "the mix sent too little to the background";
}

TEST(Monkey, AimedTouchesReachEveryScreen) {
    const SimHarness sim("monkey-screens");
    const SimRun r = sim.run({"--monkey", "1", "--minutes", "10", "--trace", "t.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const game::ScreenInfo& screen : game::screen_table()) {
        if (screen.shown_as == game::ShownAs::Scene) {
            EXPECT_GE(r.count("scene " + std::string(screen.class_name)), 1) << screen.class_name;
        }
    }
}

// Each case breaks one invariant on purpose: the session stops with status
// 3, names the invariant and the reproduction, and the reproduction replayed
// by the runner gives the monkey's own trace, to the broken frame.
TEST(Monkey, ABrokenInvariantIsWrittenAsAScriptThatReproducesIt) {
    struct Case {
        std::vector<std::string> options;
        const char* invariant;
    };
    const std::vector<Case> cases = {
        {{"--max-nodes", "60"}, "nodes, more than the bound of 60"},
        {{"--max-memory", "1"}, "resident memory"},
        {{"--assets", "bad-assets"}, "engine warning: "},
    };
    for (const Case& c : cases) {
        const SimHarness sim("monkey-broken");
        std::filesystem::create_directories(sim.dir() / "bad-assets");
        sim.write("bad-assets/pictures.tsv", "broken line\n");
        const SimRun r =
            sim.run(with({"--monkey", "11", "--trace", "monkey.txt", "--repro", "repro.txt"}, c.options));
        ASSERT_EQ(r.status, 3) << c.invariant << ": " << r.err;
        EXPECT_NE(r.err.find(c.invariant), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("the session so far is in repro.txt"), std::string::npos) << r.err;

        const std::string repro = sim.read("repro.txt");
        EXPECT_NE(repro.find(c.invariant), std::string::npos) << repro.substr(0, 400);
        // The header names the runner's options the replay needs.
        const bool assets = c.options[0] == "--assets";
        EXPECT_NE(repro.find(assets ? "# Replay: glimmerfall-sim --seed 1 --assets bad-assets repro.txt\n"
                                    : "# Replay: glimmerfall-sim --seed 1 repro.txt\n"),
                  std::string::npos)
            << repro.substr(0, 400);
        sim.write("repro.txt", repro + "dump end.json\n");
        std::vector<std::string> replay = {"--seed", "1", "--trace", "replay.txt"};
        if (assets) {
            replay = with(replay, c.options);
        }
        replay.push_back("repro.txt");
        const SimRun again = sim.run(replay);
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(again.trace, r.trace) << c.invariant;
        if (c.options[0] == "--max-nodes") {
            // The scene itself is not among the dump's nodes.
            EXPECT_GT(sim.dump("end.json").at("nodes").size() + 1, 60u);
        }
    }
}

TEST(Monkey, WarningsOfHostMethodsMarkedMissingAreNoFault) {
    const SimHarness sim("monkey-missing");
    const SimRun r = sim.run({"--monkey", "2", "--minutes", "1", "--host-missing", "getScaleLevel"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GE(r.count("host-missing getScaleLevel ()F"), 1);
}

TEST(Monkey, MonkeyOptionsAreChecked) {
    const SimHarness sim("monkey-options");
    sim.write("s.txt", "wait 1\n");
    const std::vector<std::vector<std::string>> bad = {
        {"--monkey", "1", "s.txt"},
        {"--monkey", "x"},
        {"--monkey", "1", "--minutes", "0"},
        {"--monkey", "1", "--minutes", "0.0001"}, // less than a frame
        {"--monkey", "1", "--minutes", "1441"},
        {"--monkey", "1", "--minutes", "soon"},
        {"--monkey", "1", "--mix", "jump=3"},
        {"--monkey", "1", "--mix", "aimed=0,tap=0,drag=0,glide=0,back=0,background=0,reward=0,wait=0"},
        {"--monkey", "1", "--max-nodes", "0"},
        {"--minutes", "3", "s.txt"},
        {"--repro", "r.txt", "s.txt"},
    };
    for (const auto& args : bad) {
        const SimRun r = sim.run(with({"--trace", "t.txt"}, args));
        EXPECT_EQ(r.status, 2) << args.back() << ": " << r.err;
        EXPECT_FALSE(sim.exists("t.txt")) << args.back();
    }
}

} // namespace
