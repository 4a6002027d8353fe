// Labels of placeholder pictures as the SDL backend draws them: that they
// stay upright and that covered pictures lose theirs (where they go is the
// core's, tests/engine/labels_test.cpp).
#include "backend_fixture.h"

#include <engine/Sprite.h>

namespace {

// Drawn labels need a font; without one the player draws none.
class DrawnLabels : public playertest::BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        const auto font = eng::sdl::Fonts::defaultPath();
        if (!std::filesystem::exists(font)) {
            GTEST_SKIP() << "no font at " << font;
        }
        open(font);
        ASSERT_TRUE(platform_->fonts().available());
    }

    // Pixels in a design box much darker than the button's light fill: the
    // label's plate.
    int darkPixels(float x0, float y0, float x1, float y1) const {
        int n = 0;
        for (float y = y0; y < y1; y += 1.0f) {
            for (float x = x0; x < x1; x += 1.0f) {
                const SDL_Color c = at({x, y});
                n += (c.r + c.g + c.b) < 200 ? 1 : 0;
            }
        }
        return n;
    }
};

TEST_F(DrawnLabels, ToolsAreLabelledAndMirroringLeavesTheLabelUpright) {
    auto* button = scene_->addChild(eng::Sprite::create("cap.png"));
    button->setPosition(300, 500);
    draw();
    const std::vector<Uint32> upright = pixels_;
    EXPECT_GT(darkPixels(260, 485, 340, 515), 200) << "no label plate on the tool";
    // The tool's placeholder is symmetric both ways: a mirrored sprite draws
    // the very same frame unless its label were mirrored too.
    for (const auto& [sx, sy] : {std::pair{-1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}}) {
        button->setScale(sx, sy);
        draw();
        EXPECT_EQ(pixels_, upright) << "flip " << sx << ", " << sy;
    }
}

TEST_F(DrawnLabels, OnlyWhatIsTappedOrWornIsLabelledAndCoveredPicturesLoseTheirLabel) {
    // A plain box and a character carry no label.
    scene_->addChild(eng::Sprite::create("hero.png"))->setPosition(150, 300);
    draw();
    const std::vector<Uint32> unlabelled = pixels_;
    open(std::filesystem::path());
    draw();
    EXPECT_EQ(pixels_, unlabelled);

    open(eng::sdl::Fonts::defaultPath());
    auto* button = scene_->addChild(eng::Sprite::create("cap.png"));
    button->setPosition(500, 500);
    draw();
    EXPECT_GT(darkPixels(460, 485, 540, 515), 200);
    // A full-screen background drawn over the button hides it and its label.
    scene_->addChild(eng::Sprite::create("bg.png"))->setPosition(384, 512);
    draw();
    EXPECT_EQ(darkPixels(460, 485, 540, 515), 0);
}

} // namespace
