// Placeholder pixels: each kind has its own shape in the manifest's colour;
// what a renderer shows of a picture without a file.
#include <algorithm>
#include <cstdlib>
#include <engine/Placeholder.h>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

struct Px {
    int r, g, b, a;
};
Px pixel(const std::optional<eng::Image>& image, int x, int y) {
    const std::uint8_t* p = image->at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

TEST(Placeholders, KindsLookDifferent) {
    eng::Texture bg{"bg.png", {120, 60}, {}, {40, 90, 160, 255}, "background", true, ""};
    eng::Texture hero = bg, button = bg, plain = bg;
    hero.kind = "character";
    button.kind = "button";
    plain.kind = "";
    auto sBg = eng::makePlaceholder(bg);
    auto sHero = eng::makePlaceholder(hero);
    auto sButton = eng::makePlaceholder(button);
    auto sPlain = eng::makePlaceholder(plain);
    // Backgrounds fill their corners; characters are rounded off.
    EXPECT_EQ(pixel(sBg, 1, 1).a, 255);
    EXPECT_EQ(pixel(sHero, 1, 1).a, 0);
    EXPECT_EQ(pixel(sHero, 60, 30).b, 160);
    // Buttons: brighter fill and a thick border where others show their fill.
    EXPECT_GT(pixel(sButton, 60, 30).r, 40);
    EXPECT_LT(pixel(sButton, 60, 5).b, 100);
    EXPECT_EQ(pixel(sPlain, 60, 5).b, 160);
    EXPECT_EQ(pixel(sBg, 60, 5).b, 160);
}

// What each kind's shape shows at telling points: the item's own colour,
// a see-through spot, or something else (an outline, an eye, a card).
struct ShapeCase {
    const char* what;
    const char* kind;
    float width, height;
    struct Probe {
        float u, v; // fraction of the width and height, from the top left
        enum { Colour, Clear, Other } expect;
    };
    std::vector<Probe> probes;
};

TEST(Placeholders, EachKindIsDrawnAsItsOwnShape) {
    using P = ShapeCase::Probe;
    const ShapeCase cases[] = {
        // Lenses, lashes, blush: two ovals with a gap between them.
        {"worn pair",
         "worn",
         250,
         50,
         {{0.25f, 0.5f, P::Colour}, {0.75f, 0.5f, P::Colour}, {0.5f, 0.5f, P::Clear}}},
        // Hair: a ring that leaves the face in view.
        {"worn ring",
         "worn",
         600,
         800,
         {{0.5f, 0.5f, P::Clear}, {0.03f, 0.5f, P::Colour}, {0.0f, 0.0f, P::Clear}}},
        // Lips, a top: one oval, clear in the corners.
        {"worn oval", "worn", 120, 60, {{0.5f, 0.5f, P::Colour}, {0.02f, 0.05f, P::Clear}}},
        // A thumbnail: a light card around a swatch of the item's colour.
        {"thumbnail", "item", 100, 76, {{0.5f, 0.36f, P::Colour}, {0.15f, 0.85f, P::Other}}},
        // A character: a head in the skin colour with an eye in it, clear corners.
        {"figure",
         "character",
         380,
         600,
         {{0.5f, 0.2f, P::Colour}, {0.0f, 0.0f, P::Clear}, {0.5f - 0.136f, 0.2f, P::Other}}},
        // A marker: a disc.
        {"marker", "marker", 120, 120, {{0.5f, 0.5f, P::Colour}, {0.02f, 0.02f, P::Clear}}},
    };
    for (const auto& c : cases) {
        eng::Texture t{"t.png", {c.width, c.height}, {}, {40, 160, 90, 255}, c.kind, true, ""};
        auto s = eng::makePlaceholder(t);
        ASSERT_TRUE(s.has_value()) << c.what;
        for (const auto& p : c.probes) {
            const int x = std::min(s->width - 1, static_cast<int>(p.u * static_cast<float>(s->width)));
            const int y = std::min(s->height - 1, static_cast<int>(p.v * static_cast<float>(s->height)));
            const Px px = pixel(s, x, y);
            const bool colour =
                px.a > 150 && std::abs(px.r - 40) < 8 && std::abs(px.g - 160) < 8 && std::abs(px.b - 90) < 8;
            const char* where = c.what;
            switch (p.expect) {
            case P::Colour:
                EXPECT_TRUE(colour) << where << " at " << x << "," << y << ": " << int(px.r) << ","
                                    << int(px.g) << "," << int(px.b) << "," << int(px.a);
                break;
            case P::Clear:
                EXPECT_EQ(px.a, 0) << where << " at " << x << "," << y;
                break;
            case P::Other:
                EXPECT_FALSE(colour || px.a == 0) << where << " at " << x << "," << y;
                break;
            }
        }
    }
}

TEST(Placeholders, SizeZeroGivesNothingAndHugeOnesAreReduced) {
    eng::Texture none{"none.png", {0, 0}, {}, {}, "", false, ""};
    EXPECT_FALSE(eng::makePlaceholder(none).has_value());
    eng::Texture huge{"huge.png", {8000, 100}, {}, {}, "", true, ""};
    auto s = eng::makePlaceholder(huge);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->width, eng::kMaxPlaceholderSide);
}

} // namespace
