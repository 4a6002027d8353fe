// The game's view in a window of any shape: its design shape (3:4) as large
// as the window's safe area allows, centred, the rest the letterbox; touches
// mapped into it; a resize followed at once. On SDL's offscreen driver here,
// and (PlayerWindowShape) the real player in a window of the display when
// one is named, as under Xvfb (the player.window-shape.xvfb test).
#include "sim_harness.h"

#include <SDL_image.h>
#include <cstdlib>
#include <engine/Director.h>
#include <engine/Layer.h>
#include <engine/Runtime.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sdl/Handles.h>
#include <sdl/Loop.h>
#include <sdl/Platform.h>
#include <sdl/ScreenOverlay.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using eng::sdl::Insets;
using eng::sdl::Platform;

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::string text(const SDL_Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
           std::to_string(r.h);
}

TEST(ViewBox, TheDesignShapeAsLargeAsTheSafeAreaAllowsCentredInIt) {
    struct Case {
        SDL_Point output;
        Insets safe;
        SDL_Rect box;
    };
    const eng::Size design{768.0f, 1024.0f};
    const Case cases[] = {
        {{576, 768}, {}, {0, 0, 576, 768}},                    // the shape itself: all of it
        {{577, 768}, {}, {0, 0, 577, 768}},                    // a pixel off: still all of it
        {{1024, 768}, {}, {224, 0, 576, 768}},                 // landscape: bars left and right
        {{768, 2048}, {}, {0, 512, 768, 1024}},                // tall: bars above and below
        {{1080, 2400}, {0, 120, 0, 66}, {0, 507, 1080, 1440}}, // a phone's cutout and bars
        {{2400, 1080}, {120, 0, 0, 48}, {873, 0, 774, 1032}},  // the same phone on its side
        {{100, 100}, {80, 0, 80, 0}, {80, 49, 1, 1}},          // insets past the window: a pixel
        {{100, 100}, {-5, -5, 0, 0}, {12, 0, 75, 100}},        // negative insets count as none
    };
    for (const Case& c : cases) {
        const SDL_Rect got = Platform::viewBox(c.output, c.safe, design);
        EXPECT_TRUE(sameRect(got, c.box))
            << c.output.x << "x" << c.output.y << ": " << text(got) << ", not " << text(c.box);
    }
}

// Hears where the loop's touches land, in design points.
class Touches final : public eng::sdl::LoopObserver {
  public:
    void touchBegan(eng::Vec2 p) override { began.push_back(eng::director().viewToEngine(p)); }
    void touchMoved(eng::Vec2) override {}
    void touchEnded(eng::Vec2) override {}
    void backKey() override {}
    void enteredBackground() override {}
    void enteredForeground() override {}
    void rewardWatched() override {}
    std::vector<eng::Vec2> began;
};

// A landscape offscreen window whose scene fills the design with green.
class ShapedWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::sdl::WindowOptions o;
        o.width = 400;
        o.height = 300;
        o.offscreen = true;
        o.font.clear();
        o.safeArea = &safe_;
        platform_.emplace(o);
        eng::RuntimeDef def;
        def.renderer = &platform_->sceneRenderer();
        runtime_.emplace(std::move(def));
        eng::director().setView(std::make_unique<eng::View>("test"));
        auto scene = eng::Scene::create();
        scene->addChild(eng::LayerColor::create({0, 200, 0, 255}, 768, 1024));
        eng::director().runWithScene(std::move(scene));
        loop_.emplace(*platform_, overlay_);
        loop_->setObserver(&touches_);
    }
    void TearDown() override {
        loop_.reset();
        runtime_.reset();
        platform_.reset();
    }

    // The frame drawn, as a screenshot reads it: the whole window.
    eng::sdl::SurfacePtr shot() {
        const fs::path file = fs::temp_directory_path() / ("gf-shape-" + std::to_string(::getpid()) + ".png");
        EXPECT_TRUE(loop_->screenshot(file));
        eng::sdl::SurfacePtr s(IMG_Load(file.c_str()));
        fs::remove(file);
        return eng::sdl::SurfacePtr(s ? SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0)
                                      : nullptr);
    }
    static SDL_Color at(const eng::sdl::SurfacePtr& s, int x, int y) {
        const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    static bool green(SDL_Color c) { return c.g > 150 && c.r < 50 && c.b < 50; }
    static bool black(SDL_Color c) { return c.r < 10 && c.g < 10 && c.b < 10; }

    static void click(int x, int y) {
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = 0;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
        }
    }

    eng::sdl::SafeArea safe_;
    eng::sdl::ScreenOverlay overlay_;
    Touches touches_;
    std::optional<Platform> platform_;
    std::optional<eng::Runtime> runtime_;
    std::optional<eng::sdl::Loop> loop_;
};

TEST_F(ShapedWindow, TheViewIsLetterboxedUndistortedAndTouchesLandInIt) {
    EXPECT_TRUE(sameRect(platform_->view(), SDL_Rect{87, 0, 225, 300})) << text(platform_->view());
    const eng::sdl::SurfacePtr s = shot();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->w, 400);
    ASSERT_EQ(s->h, 300);
    for (const int x : {0, 80, 86, 312, 399}) {
        EXPECT_TRUE(black(at(s, x, 150))) << "the letterbox at x " << x;
    }
    for (const int x : {87, 200, 311}) {
        EXPECT_TRUE(green(at(s, x, 150))) << "the view at x " << x;
    }
    // The view's middle is the design's; its corners are the design's.
    click(200, 150);
    click(87, 299);
    click(20, 150); // on the letterbox: nobody's
    loop_->pumpEvents();
    ASSERT_EQ(touches_.began.size(), 2u);
    EXPECT_NEAR(touches_.began[0].x, 384.0f, 4.0f);
    EXPECT_NEAR(touches_.began[0].y, 512.0f, 4.0f);
    EXPECT_NEAR(touches_.began[1].x, 0.0f, 4.0f);
    EXPECT_NEAR(touches_.began[1].y, 0.0f, 4.0f);
}

TEST_F(ShapedWindow, AResizeAndTheSafeAreaAreFollowedAtOnce) {
    loop_->resize(300, 600);
    EXPECT_TRUE(sameRect(platform_->view(), SDL_Rect{0, 100, 300, 400})) << text(platform_->view());
    eng::sdl::SurfacePtr s = shot();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->w, 300);
    EXPECT_TRUE(black(at(s, 150, 50)));
    EXPECT_TRUE(green(at(s, 150, 300)));
    EXPECT_TRUE(black(at(s, 150, 550)));
    // A cutout across the top: the view moves below it, the frame's next step.
    safe_.set(Insets{0, 200, 0, 0});
    loop_->scriptFrame(false);
    EXPECT_TRUE(sameRect(platform_->view(), SDL_Rect{0, 200, 300, 400})) << text(platform_->view());
    s = shot();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(black(at(s, 150, 150)));
    EXPECT_TRUE(green(at(s, 150, 250)));
    click(150, 400);
    loop_->pumpEvents();
    ASSERT_EQ(touches_.began.size(), 1u);
    EXPECT_NEAR(touches_.began[0].x, 384.0f, 4.0f);
    EXPECT_NEAR(touches_.began[0].y, 512.0f, 4.0f);
}

// The real player in a landscape window, resized upright mid-session. In a
// window of the display when the environment names one (xvfb-run), else
// offscreen.
TEST(PlayerWindowShape, ALandscapeWindowAndAResizeMidSessionKeepTheGameUndistorted) {
    const supporttest::ScratchDir dir("player-shape");
    supporttest::writeFile(dir.path() / "shape.txt", "wait 10.8\n"
                                                     "screenshot landscape.png\n"
                                                     "window 480 900\n"
                                                     "wait 0.2\n"
                                                     "screenshot upright.png\n");
    const char* display = std::getenv("DISPLAY");
    const bool onDisplay = display && *display;
    std::vector<std::string> args{"--fast", "--size", "1024x768", "--store",  "store.txt",
                                  "--lang", "en",     "--script", "shape.txt"};
    if (!onDisplay) {
        args.insert(args.begin(), "--offscreen");
    }
    supporttest::ProcessOptions in;
    in.dir = dir.path();
    const supporttest::ProcessResult r = supporttest::runProgram(GF_PLAYER_BIN, args, in);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out, "landscape.png\nupright.png\n") << r.err;

    struct Expected {
        const char* file;
        int width, height;
        SDL_Rect box;
    };
    // The menu's play button (a red button at design 384, 200) where the
    // box puts it, and the letterbox black beside or above the view.
    for (const Expected& e : {Expected{"landscape.png", 1024, 768, {224, 0, 576, 768}},
                              Expected{"upright.png", 480, 900, {0, 130, 480, 640}}}) {
        eng::sdl::SurfacePtr raw(IMG_Load((dir.path() / e.file).c_str()));
        ASSERT_NE(raw, nullptr) << e.file;
        const eng::sdl::SurfacePtr s(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
        ASSERT_EQ(s->w, e.width) << e.file;
        ASSERT_EQ(s->h, e.height) << e.file;
        const auto pixel = [&](int x, int y) {
            const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            return SDL_Color{p[0], p[1], p[2], 255};
        };
        const float scale = static_cast<float>(e.box.w) / 768.0f;
        const auto design = [&](float x, float y) {
            return pixel(e.box.x + static_cast<int>(x * scale),
                         e.box.y + e.box.h - 1 - static_cast<int>(y * scale));
        };
        const SDL_Color button = design(384 - 95, 200 + 40);
        EXPECT_TRUE(button.r > 150 && button.r > button.g + 50)
            << e.file << ": the play button is not where the box puts it: " << int(button.r) << ","
            << int(button.g) << "," << int(button.b);
        const SDL_Color bar =
            e.box.x > 0 ? pixel(e.box.x / 2, e.height / 2) : pixel(e.width / 2, e.box.y / 2);
        EXPECT_TRUE(bar.r < 10 && bar.g < 10 && bar.b < 10) << e.file << ": no letterbox";
        const SDL_Color inside = design(20, 1000);
        EXPECT_FALSE(inside.r < 10 && inside.g < 10 && inside.b < 10) << e.file << ": the view is not drawn";
    }
}

} // namespace
