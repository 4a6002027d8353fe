// The spa through the headless runner: the scenario that plays it from the
// hub's spa tile to its end and back to the hub by the panel's home button.
#include "mini_json.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file that can't be opened reads as an empty string, with no error raised here.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SpaRunner, PlaythroughFromTheHubToTheEndAndBack) {
    // The process id keeps test processes running side by side out of each other's files; a
    // leftover directory of the same name is cleared first.
    const fs::path dir = fs::temp_directory_path() / ("gf-spa-runner-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path bin = fs::path(GF_TEST_BIN_DIR) / "glimmerfall-sim";
    const fs::path script = fs::path(GF_SOURCE_DIR) / "tests/scenarios/spa-playthrough.txt";
    // The runner starts inside the scratch directory because the script's state dumps are read
    // back from there. The quotes let the paths contain spaces.
    const std::string cmd = "cd '" + dir.string() + "' && '" + bin.string() + "' '" + script.string() +
                            "' > trace.txt 2> err.txt < /dev/null";
    const int raw = std::system(cmd.c_str());
    // The exit code means something only if the process ended normally, so that is tested first.
    // On failure the runner's error output becomes the message.
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << read_file(dir / "err.txt");

    std::vector<std::string> trace;
    {
        std::istringstream in(read_file(dir / "trace.txt"));
        for (std::string l; std::getline(in, l);) {
            // Drops the leading time, so "1.5 scene Home_screen" becomes "scene Home_screen" and
            // lines compare without regard to timing.
            const auto sp = l.find(' ');
            trace.push_back(sp == std::string::npos ? l : l.substr(sp + 1));
        }
    }
    auto count = [&](const std::string& line) { return std::count(trace.begin(), trace.end(), line); };
    std::vector<std::string> scenes;
    std::copy_if(trace.begin(), trace.end(), std::back_inserter(scenes),
                 [](const std::string& l) { return l.rfind("scene ", 0) == 0; });
    EXPECT_EQ(scenes,
              (std::vector<std::string>{"scene Loading_Screen", "scene Home_screen", "scene level_screen",
                                        "scene spa_screen_playarea", "scene level_screen"}));

    const auto start = minijson::parse(read_file(dir / "spa-start.json"))["screen"];
    EXPECT_EQ(start["offer_state"]["soap"].num(), 1.0);
    EXPECT_EQ(start["panel"]["is_open"].num(), 0.0);

    const auto end = minijson::parse(read_file(dir / "spa-end.json"));
    const auto& s = end["screen"];
    ASSERT_EQ(end["scene"].str(), "spa_screen_playarea");
    for (const auto& [step, offer] : s["offer_state"].obj()) {
        const bool shower = step.rfind("shower", 0) == 0;
        // A finished shower stands at 100 and an ordinary tool at 2, taken. The cucumbers reach 4
        // because two slices are offered and taken in turn.
        EXPECT_EQ(offer.num(), shower ? 100.0 : step == "cucumbers" ? 4.0 : 2.0) << step;
        const auto& d = s["drag_state"][step];
        // Each slice has its own drag state, so this entry is an array of two.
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
    EXPECT_EQ(count("host AppLovin_FullAd ()V"), 2);
    EXPECT_EQ(count("particle attrection_star.plist"), 13);
    // The three praise sounds add up to 3 + 4 + 6 = 13, one for each star burst.
    EXPECT_EQ(count("effect cool.mp3"), 3);
    EXPECT_EQ(count("effect nice1.mp3"), 4);
    EXPECT_EQ(count("effect ohwow.mp3"), 6);
    EXPECT_EQ(count("host showFullAd ()V"), 1);

    const auto hub = minijson::parse(read_file(dir / "hub.json"));
    EXPECT_EQ(hub["scene"].str(), "level_screen");
    // After a failure the directory stays, so the trace and the dumps can be read.
    if (!::testing::Test::HasFailure()) {
        fs::remove_all(dir);
    }
}

} // namespace
