// Labels of placeholder pictures, as the core lays them out for every
// renderer: where they go, how their text breaks into lines, their plate.
#include <algorithm>
#include <engine/Labels.h>
#include <engine/Placeholder.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using eng::LabelRole;
using eng::LabelSpot;
using eng::Rect;
using eng::Vec2;

const Rect kScreen{0, 0, 576, 768};

struct PlacementCase {
    const char* name;
    std::vector<LabelSpot> spots;
    // Expected top left corners; {-1, -1} for a label left out.
    std::vector<Vec2> expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, LabelsNeverOverlapAndStayWithTheirPictures) {
    const auto& c = GetParam();
    const auto at = eng::placeLabels(c.spots, kScreen);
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
                const Rect a{at[i]->x, at[i]->y, c.spots[i].width, c.spots[i].height};
                const Rect b{at[j]->x, at[j]->y, c.spots[j].width, c.spots[j].height};
                EXPECT_FALSE(a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() &&
                             b.minY() < a.maxY())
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
                      PlacementCase{"worn_items_at_one_place_label_off_the_others",
                                    {{{200, 300, 100, 40}, 60, 20, LabelRole::Worn},
                                     {{200, 300, 100, 40}, 60, 20, LabelRole::Worn},
                                     {{200, 300, 100, 40}, 60, 20, LabelRole::Worn}},
                                    // not in the middle, over the others: above, below, left
                                    {{138, 310}, {220, 342}, {220, 278}}},
                      // Lashes inside the hair: every place near the lashes is on the hair.
                      PlacementCase{"a_worn_item_inside_another_has_no_label",
                                    {{{100, 100, 300, 300}, 60, 20, LabelRole::Worn},
                                     {{200, 200, 100, 40}, 60, 20, LabelRole::Worn}},
                                    {{220, 240}, {-1, -1}}},
                      PlacementCase{"a_worn_label_keeps_off_a_tapped_picture",
                                    {{{200, 300, 200, 100}, 60, 20, LabelRole::Control},
                                     {{202, 320, 100, 40}, 60, 20, LabelRole::Worn}},
                                    // in the middle, above, below it would cover the button: left of it
                                    {{270, 340}, {140, 330}}},
                      PlacementCase{"a_control_mostly_off_screen_has_no_label",
                                    {{{550, 100, 100, 60}, 80, 20, LabelRole::Control}},
                                    {{-1, -1}}},
                      // "More tools" in the makeup screen's tool strip.
                      PlacementCase{"a_control_at_the_screen_edge_moves_its_label_inward",
                                    {{{520, 100, 60, 60}, 64, 20, LabelRole::Control},
                                     {{-30, 700, 80, 60}, 40, 20, LabelRole::Thumbnail}},
                                    {{512, 120}, {0, 738}}},
                      PlacementCase{"a_worn_label_near_the_edge_is_moved_onto_the_screen",
                                    {{{-20, 0, 60, 30}, 60, 20, LabelRole::Worn}},
                                    {{0, 5}}},
                      PlacementCase{"a_picture_wholly_off_screen_has_no_label",
                                    {{{600, 100, 100, 60}, 40, 20, LabelRole::Worn}},
                                    {{-1, -1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The largest number of label middles that one square of side pixels holds
// (a square holding some can be moved until its left and lower edges meet
// one of them each).
int mostInASquare(const std::vector<Vec2>& centres, float side) {
    int most = 0;
    for (const Vec2& left : centres) {
        for (const Vec2& low : centres) {
            const auto in = std::count_if(centres.begin(), centres.end(), [&](Vec2 c) {
                return c.x >= left.x && c.x <= left.x + side && c.y >= low.y && c.y <= low.y + side;
            });
            most = std::max(most, static_cast<int>(in));
        }
    }
    return most;
}

TEST(LabelPlacement, WornLabelsOnACrowdedFaceSpreadAndNeverPutSixInA100PixelSquare) {
    // A dozen worn items a few pixels apart, as on a face wearing everything.
    std::vector<LabelSpot> spots;
    for (int k = 0; k < 12; ++k) {
        const float x = 220.0f + static_cast<float>(k % 3) * 12.0f;
        spots.push_back({{x, 200.0f + static_cast<float>(k) * 17.0f, 120, 16}, 56, 16, LabelRole::Worn});
    }
    const auto at = eng::placeLabels(spots, kScreen);
    std::vector<Vec2> centres;
    for (std::size_t i = 0; i < at.size(); ++i) {
        if (at[i]) {
            centres.push_back({at[i]->x + spots[i].width / 2, at[i]->y + spots[i].height / 2});
        }
    }
    EXPECT_LE(mostInASquare(centres, 100.0f), 5);
    // Spread, not merely thinned: more than one square's worth find a place.
    EXPECT_GT(centres.size(), 5u);
}

// Letters 10 pixels wide, whatever they are; a UTF-8 character counts once.
int tenEach(const std::string& s) {
    int n = 0;
    for (unsigned char c : s) {
        n += (c & 0xC0) != 0x80 ? 10 : 0;
    }
    return n;
}

TEST(LabelWrap, BreaksAfterSeparatorsAndCutsOnlyWordsTooWideForALine) {
    struct Case {
        const char* text;
        int maxWidth;
        std::vector<std::string> lines;
        bool cut;
    };
    const Case cases[] = {
        {"Lens 1", 100, {"Lens 1"}, false},
        {"Watch a video", 80, {"Watch a ", "video"}, false},
        {"DressupNecklace 3_Use.png", 160, {"DressupNecklace ", "3_Use.png"}, false},
        // A dot splits a name too wide for a line before its extension.
        {"background.png", 110, {"background.", "png"}, false},
        // A word wider than a line is cut by characters, never inside one.
        {"Ohrringeee", 40, {"Ohrr", "inge", "ee"}, true},
        {"\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4",
         30,
         {"\xc3\xa4\xc3\xa4\xc3\xa4", "\xc3\xa4\xc3\xa4"},
         true},
    };
    for (const Case& c : cases) {
        bool cut = !c.cut;
        EXPECT_EQ(eng::labels::wrap(c.text, c.maxWidth, tenEach, &cut), c.lines) << c.text;
        EXPECT_EQ(cut, c.cut) << c.text;
    }
}

TEST(LabelPlate, IsTheLettersSizeWithPaddingRoundedAndSeeThrough) {
    const int points = 12; // padding 3
    const eng::Image plate = eng::labels::plate(40, 14, points);
    EXPECT_EQ(eng::labels::padding(points), 3);
    EXPECT_EQ(plate.width, 46);
    EXPECT_EQ(plate.height, 17);
    // Dark and see-through in the middle, clear in the rounded corners.
    const std::uint8_t* mid = plate.at(23, 8);
    EXPECT_LT(mid[0] + mid[1] + mid[2], 100);
    EXPECT_GT(mid[3], 150);
    EXPECT_LT(mid[3], 255);
    EXPECT_EQ(plate.at(0, 0)[3], 0);
    EXPECT_EQ(eng::labels::padding(4), 2);
}

TEST(LabelText, IsTheCaptionElseTheFileName) {
    eng::Texture captioned{"cap.png", {160, 80}, {}, {}, "tool", true, "Hello"};
    eng::Texture plain{"ok.png", {120, 60}, {}, {}, "button", true, ""};
    eng::Texture dotted{".hidden", {1, 1}, {}, {}, "", true, ""};
    EXPECT_EQ(eng::placeholderLabel(captioned), "Hello");
    EXPECT_EQ(eng::placeholderLabel(plain), "ok");
    EXPECT_EQ(eng::placeholderLabel(dotted), ".hidden");
    EXPECT_TRUE(eng::placeholderLabelled("worn"));
    EXPECT_FALSE(eng::placeholderLabelled("character"));
}

} // namespace
