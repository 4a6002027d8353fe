// Labels of placeholder pictures: where they go, that they stay upright and
// that covered pictures lose theirs.
#include "backend_fixture.h"

#include <engine/Placeholder.h>
#include <engine/Sprite.h>
#include <sdl/Labels.h>

namespace {

using eng::sdl::LabelRole;
using eng::sdl::LabelSpot;

constexpr SDL_FRect kScreen{0, 0, 576, 768};

struct PlacementCase {
    const char* name;
    std::vector<LabelSpot> spots;
    // Expected top left corners; {-1, -1} for a label left out.
    std::vector<SDL_FPoint> expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, LabelsNeverOverlapAndStayWithTheirPictures) {
    const auto& c = GetParam();
    const auto at = eng::sdl::placeLabels(c.spots, kScreen);
    ASSERT_EQ(at.size(), c.expected.size());
    for (std::size_t i = 0; i < at.size(); ++i) {
        if (c.expected[i].x < 0) {
            EXPECT_FALSE(at[i].has_value()) << "label " << i;
            continue;
        }
        ASSERT_TRUE(at[i].has_value()) << "label " << i;
        EXPECT_FLOAT_EQ(at[i]->x, c.expected[i].x) << "label " << i;
        EXPECT_FLOAT_EQ(at[i]->y, c.expected[i].y) << "label " << i;
    }
    // Whatever the case, no two placed labels overlap.
    for (std::size_t i = 0; i < at.size(); ++i) {
        for (std::size_t j = i + 1; j < at.size(); ++j) {
            if (at[i] && at[j]) {
                const SDL_FRect a{at[i]->x, at[i]->y, c.spots[i].width, c.spots[i].height};
                const SDL_FRect b{at[j]->x, at[j]->y, c.spots[j].width, c.spots[j].height};
                EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
                    << "labels " << i << " and " << j << " overlap";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Labels, Placement,
    ::testing::Values(PlacementCase{"a_control_label_sits_in_the_middle_of_its_picture",
                                    {{{100, 100, 100, 60}, 40, 20, LabelRole::Control}},
                                    {{130, 120}}},
                      PlacementCase{"a_thumbnail_label_sits_at_its_foot",
                                    {{{100, 100, 100, 80}, 40, 20, LabelRole::Thumbnail}},
                                    {{130, 158}}},
                      PlacementCase{
                          "of_two_controls_whose_labels_collide_the_one_drawn_on_top_keeps_its_label",
                          {{{100, 100, 100, 60}, 40, 20, LabelRole::Control},
                           {{110, 105, 100, 60}, 40, 20, LabelRole::Control}},
                          {{-1, -1}, {140, 125}}},
                      PlacementCase{"worn_items_at_one_place_each_show_their_label_once_off_the_other",
                                    {{{200, 300, 100, 40}, 60, 20, LabelRole::Worn},
                                     {{200, 300, 100, 40}, 60, 20, LabelRole::Worn},
                                     {{200, 300, 100, 40}, 60, 20, LabelRole::Worn}},
                                    // topmost in the middle, then above, then below
                                    {{220, 342}, {220, 278}, {220, 310}}},
                      PlacementCase{"a_worn_label_keeps_off_a_tapped_picture",
                                    {{{200, 300, 200, 100}, 60, 20, LabelRole::Control},
                                     {{202, 320, 100, 40}, 60, 20, LabelRole::Worn}},
                                    // in the middle, above, below it would cover the button: left of it
                                    {{270, 340}, {140, 330}}},
                      PlacementCase{"a_control_cut_by_the_screen_edge_has_no_label",
                                    {{{550, 100, 100, 60}, 80, 20, LabelRole::Control}},
                                    {{-1, -1}}},
                      PlacementCase{"a_worn_label_near_the_edge_is_moved_onto_the_screen",
                                    {{{-20, 0, 60, 30}, 60, 20, LabelRole::Worn}},
                                    {{0, 5}}},
                      PlacementCase{"a_picture_wholly_off_screen_has_no_label",
                                    {{{600, 100, 100, 60}, 40, 20, LabelRole::Worn}},
                                    {{-1, -1}}}));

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

TEST_F(DrawnLabels, CaptionComesFromTheManifestElseTheFileName) {
    auto& cache = eng::TextureCache::get();
    EXPECT_EQ(eng::placeholderLabel(*cache.texture("cap.png")), "Hello");
    EXPECT_EQ(eng::placeholderLabel(*cache.texture("ok.png")), "ok");
    EXPECT_EQ(cache.texture("worn.png")->kind, "worn");
}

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
