// Plays the real game in the desktop player on the offscreen driver and
// looks at its screenshots.
#include "sim_harness.h"

#include <SDL_image.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <regex>
#include <sdl/Handles.h>
#include <set>
#include <signal.h>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 576;
constexpr int kHeight = 768;

struct Shot {
    eng::sdl::SurfacePtr surface;
    SDL_Color at(float designX, float designY) const {
        const int x = static_cast<int>(designX * kWidth / 768.0f);
        const int y = static_cast<int>(kHeight - designY * kHeight / 1024.0f);
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        SDL_Color c{};
        SDL_GetRGBA(row[x], surface->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
};

class PlayerSmoke : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<supporttest::ScratchDir>("player-smoke");
        supporttest::ProcessOptions in;
        in.dir = dir_->path();
        const supporttest::ProcessResult r = supporttest::runProgram(
            GF_PLAYER_BIN,
            {"--offscreen", "--fast", "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight),
             "--store", "store.txt", "--lang", "en", "--script", GF_SOURCE_DIR "/tests/player/smoke.txt"},
            in);
        output_ = r.out;
        stderr_ = r.err;
        status_ = r.status;
        for (const char* name : {"loading", "menu", "hub", "dressup"}) {
            shots_[name].surface.reset(IMG_Load((dir_->path() / (std::string(name) + ".png")).c_str()));
            if (shots_[name].surface) {
                shots_[name].surface.reset(
                    SDL_ConvertSurfaceFormat(shots_[name].surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
            }
        }
    }
    static void TearDownTestSuite() {
        shots_.clear();
        dir_.reset();
    }

    static std::unique_ptr<supporttest::ScratchDir> dir_;
    static std::string output_;
    static std::string stderr_;
    static int status_;
    static std::map<std::string, Shot> shots_;
};

std::unique_ptr<supporttest::ScratchDir> PlayerSmoke::dir_;
std::string PlayerSmoke::output_;
std::string PlayerSmoke::stderr_;
int PlayerSmoke::status_ = -1;
std::map<std::string, Shot> PlayerSmoke::shots_;

TEST_F(PlayerSmoke, RunsTheScriptToItsEndAndPrintsEveryScreenshot) {
    EXPECT_EQ(status_, 0) << output_ << stderr_;
    EXPECT_EQ(output_, "loading.png\nmenu.png\nhub.png\ndressup.png\n");
    for (const auto& [name, shot] : shots_) {
        ASSERT_NE(shot.surface, nullptr) << name;
        EXPECT_EQ(shot.surface->w, kWidth) << name;
        EXPECT_EQ(shot.surface->h, kHeight) << name;
    }
}

TEST_F(PlayerSmoke, ScreenshotsAreNotBlankAndScreensDiffer) {
    std::map<std::string, std::vector<Uint32>> px;
    for (const auto& [name, shot] : shots_) {
        ASSERT_NE(shot.surface, nullptr) << name;
        std::set<Uint32> colours;
        auto& v = px[name];
        for (int y = 0; y < kHeight; y += 4) {
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(shot.surface->pixels) + y * shot.surface->pitch);
            for (int x = 0; x < kWidth; x += 4) {
                colours.insert(row[x]);
                v.push_back(row[x]);
            }
        }
        EXPECT_GT(colours.size(), 20u) << name << " looks blank";
    }
    for (auto a = px.begin(); a != px.end(); ++a) {
        for (auto b = std::next(a); b != px.end(); ++b) {
            std::size_t differing = 0;
            for (std::size_t i = 0; i < a->second.size(); ++i) {
                differing += a->second[i] != b->second[i] ? 1 : 0;
            }
            EXPECT_GT(differing, a->second.size() / 5) << a->first << " and " << b->first << " look alike";
        }
    }
}

TEST_F(PlayerSmoke, PlayButtonIsDrawnWhereTheMenuPutsIt) {
    const Shot& menu = shots_["menu"];
    ASSERT_NE(menu.surface, nullptr);
    // The play button (240 x 120, a saturated red button) at design (384, 200):
    // its fill shows inside its thick border, around the label in its middle.
    auto red = [](SDL_Color c) { return c.r > 150 && c.r > c.g + 50 && c.r > c.b + 30; };
    for (const auto& [dx, dy] :
         {std::pair{-95.0f, 40.0f}, {95.0f, 40.0f}, {-95.0f, -40.0f}, {95.0f, -40.0f}}) {
        const SDL_Color c = menu.at(384 + dx, 200 + dy);
        EXPECT_TRUE(red(c)) << "at (" << 384 + dx << ", " << 200 + dy << "): " << int(c.r) << "," << int(c.g)
                            << "," << int(c.b);
    }
    // Not in the same place on the loading screen, nor beside the button.
    EXPECT_FALSE(red(menu.at(384 + 150, 200)));
    EXPECT_FALSE(red(shots_["hub"].at(384 - 95, 240)));
}

// The game writes two debug lines every frame (the banner poll): --verbose
// prints every line the game writes, but one that repeats only the first
// time, then at its 10th, 100th, ... time, and its count at the end.
TEST(PlayerVerbose, RepeatedDebugLinesAreThrottledAndCounted) {
    const supporttest::ScratchDir dir("player-verbose");
    // The main menu polls from 10 s on.
    supporttest::writeFile(dir.path() / "wait.txt", "wait 12\n");
    supporttest::ProcessOptions in;
    in.dir = dir.path();
    in.set = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    const supporttest::ProcessResult r = supporttest::runProgram(
        GF_PLAYER_BIN, {"--offscreen", "--fast", "--verbose", "--script", "wait.txt"}, in);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = supporttest::splitLines(r.err);
    std::size_t poll = 0;
    for (const std::string& l : lines) {
        poll += l.find("Get Scale Height") != std::string::npos ? 1 : 0;
    }
    // Some hundred times: printed at the 1st, 10th and 100th time, then counted.
    EXPECT_EQ(poll, 4u) << r.err;
    EXPECT_LT(lines.size(), 20u) << r.err;
    EXPECT_NE(r.err.find("glimmerfall: start-up, creating the application"), std::string::npos) << r.err;
    const std::regex total(R"(repeated (\d+) times in all: \w+: Get Scale Height)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.err, m, total)) << r.err;
    EXPECT_GE(std::stoi(m[1]), 100) << r.err;
    EXPECT_LT(std::stoi(m[1]), 1000) << r.err;
}

// --fresh plays from a first launch on a store of its own, removed at the
// end, and leaves the saved settings as they are.
TEST(PlayerFresh, PlaysOnAFreshStoreAndLeavesTheSavedOneAlone) {
    const supporttest::ScratchDir dir("player-fresh");
    const fs::path saved = dir.path() / "data" / "glimmerfall" / "settings.txt";
    const fs::path tmp = dir.path() / "tmp";
    fs::create_directories(tmp);
    supporttest::ProcessOptions in;
    in.dir = dir.path();
    in.set = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
              "XDG_DATA_HOME=" + (dir.path() / "data").string(), "TMPDIR=" + tmp.string()};
    // Without a script the player plays until it is closed: closed once its
    // fresh store is there, as a window is closed.
    bool sawFreshStore = false;
    in.whileRunning = [&](int pid) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            std::error_code ec;
            for (const auto& folder : fs::directory_iterator(tmp, ec)) {
                sawFreshStore = sawFreshStore || fs::exists(folder.path() / "settings.txt", ec);
            }
            if (sawFreshStore) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, SIGTERM);
    };
    const supporttest::ProcessResult r =
        supporttest::runProgram(GF_PLAYER_BIN, {"--offscreen", "--fresh"}, in);
    EXPECT_TRUE(sawFreshStore) << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(saved)) << "the saved settings were touched";
    EXPECT_TRUE(fs::is_empty(tmp)) << "the fresh store was left behind";
}

// A --store path that is not a store's is refused before the game starts,
// named, and left as it was; a store whose writes the disk refuses (files
// may not grow here) is played from memory, and the player says so when it
// ends.
TEST(PlayerStore, RefusesWhatIsNotAStoreAndSaysWhenWritesWereNotKept) {
    const supporttest::ScratchDir dir("player-store");
    supporttest::writeFile(dir.path() / "wait.txt", "wait 0.5\n");
    supporttest::writeFile(dir.path() / "README.md", "# Notes\n");
    supporttest::ProcessOptions in;
    in.dir = dir.path();
    in.set = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    const supporttest::ProcessResult refused = supporttest::runProgram(
        GF_PLAYER_BIN, {"--offscreen", "--fast", "--store", "README.md", "--script", "wait.txt"}, in);
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_NE(refused.err.find("glimmerfall: settings store README.md refused: it is not a settings store"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(supporttest::readFile(dir.path() / "README.md"), "# Notes\n");
    EXPECT_FALSE(fs::exists(dir.path() / "README.md.corrupt"));

    const supporttest::ProcessResult full =
        supporttest::runProgram("/bin/sh",
                                {"-c", "trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\"", GF_PLAYER_BIN,
                                 "--offscreen", "--fast", "--store", "store.txt", "--script", "wait.txt"},
                                in);
    EXPECT_EQ(full.status, 0) << full.err;
    EXPECT_NE(full.err.find("glimmerfall: settings store store.txt not saved: "), std::string::npos)
        << full.err;
    EXPECT_NE(full.err.find("the game played on from memory, and what it saved since is lost"),
              std::string::npos)
        << full.err;
}

// Without a display and without a script nobody could see the game: the
// player says so, names what to run instead and stops, instead of playing
// unseen until it is killed.
TEST(PlayerWithoutDisplay, SaysSoAndExits) {
    supporttest::ProcessOptions in;
    in.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
    in.timeout = std::chrono::seconds(30);
    const supporttest::ProcessResult r = supporttest::runProgram(GF_PLAYER_BIN, {}, in);
    const std::string out = r.out + r.err;
    EXPECT_FALSE(r.timedOut) << out;
    EXPECT_EQ(r.status, 1) << out;
    EXPECT_NE(out.find("there is no display"), std::string::npos) << out;
    EXPECT_NE(out.find("scripts/play"), std::string::npos) << out;
    EXPECT_NE(out.find("--script"), std::string::npos) << out;
}

} // namespace
