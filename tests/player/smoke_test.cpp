// Plays the real game in the desktop player on the offscreen driver and
// looks at its screenshots.
#include "sim_harness.h"

#include <SDL_image.h>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sdl/Handles.h>
#include <set>
#include <string>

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
        dir_ = std::make_unique<gftest::ScratchDir>("player-smoke");
        gftest::ProcessOptions in;
        in.dir = dir_->path();
        const gftest::ProcessResult r = gftest::runProgram(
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

    static std::unique_ptr<gftest::ScratchDir> dir_;
    static std::string output_;
    static std::string stderr_;
    static int status_;
    static std::map<std::string, Shot> shots_;
};

std::unique_ptr<gftest::ScratchDir> PlayerSmoke::dir_;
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

// Without a display and without a script nobody could see the game: the
// player says so, names what to run instead and stops, instead of playing
// unseen until it is killed.
TEST(PlayerWithoutDisplay, SaysSoAndExits) {
    gftest::ProcessOptions in;
    in.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
    in.timeout = std::chrono::seconds(30);
    const gftest::ProcessResult r = gftest::runProgram(GF_PLAYER_BIN, {}, in);
    const std::string out = r.out + r.err;
    EXPECT_FALSE(r.timedOut) << out;
    EXPECT_EQ(r.status, 1) << out;
    EXPECT_NE(out.find("there is no display"), std::string::npos) << out;
    EXPECT_NE(out.find("scripts/play"), std::string::npos) << out;
    EXPECT_NE(out.find("--script"), std::string::npos) << out;
}

} // namespace
