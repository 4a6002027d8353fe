// The placeholder manifest assets/pictures.tsv: it must parse, name every picture the game uses,
// and keep the sizes that the layout's touch areas were worked out from.
//
// Parsed here with plain C++ on purpose, so that a broken manifest is reported line by line
// rather than through whatever the texture cache makes of it.

#include "engine/Texture.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A size that fails to parse is stored as 0, so the name is still known and is not reported as
// missing too.
struct Entry {
    int width = 0;
    int height = 0;
};

// Reading goes on after a bad line, so errors gathers what was found in the whole file, and
// entries can hold names from lines that are also listed in errors.
struct Manifest {
    std::map<std::string, Entry> entries;
    std::vector<std::string> errors; // "line N: reason"
    std::string firstLine;
};

// Empty fields are kept: two tabs in a row give an empty field between them, and an empty line
// gives one empty field. That is why a blank line in the manifest is reported as having 1 field.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        auto tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

std::optional<int> positiveInt(const std::string& s) {
    int v = 0;
    // from_chars alone would take "12px" as 12, so the end pointer must reach the end of the text.
    // Empty text and overflow come back as an error code, and v <= 0 turns down zero and negative
    // numbers.
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size() || v <= 0) {
        return std::nullopt;
    }
    return v;
}

bool isColour(const std::string& s) {
    return s.size() == 7 && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char c) {
               // isxdigit is undefined for negative values other than EOF, and plain char may be
               // signed, hence the cast.
               return std::isxdigit(static_cast<unsigned char>(c));
           });
}

bool isKind(const std::string& s) {
    // The 11 must follow the list: one word more does not compile, and one fewer leaves an empty
    // entry that would accept an empty kind field.
    static constexpr std::array<std::string_view, 11> kinds{"background", "character", "button", "item",
                                                            "worn",       "panel",     "tool",   "decoration",
                                                            "text",       "marker",    "effect"};
    return std::find(kinds.begin(), kinds.end(), s) != kinds.end();
}

// A file that cannot be opened adds no error here: the loop does not run and firstLine stays
// empty, which the first test asserts against.
Manifest readManifest(const fs::path& path) {
    Manifest m;
    std::ifstream in(path);
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (lineNo == 1) {
            m.firstLine = line;
        }
        if (!line.empty() && line[0] == '#') {
            continue;
        }
        auto err = [&](const std::string& why) {
            m.errors.push_back("line " + std::to_string(lineNo) + ": " + why);
        };
        auto f = splitTabs(line);
        // This error ends the work on the line, because the checks below index f[1] to f[4]. The
        // later ones carry on, so one line can report several errors.
        if (f.size() != 5 && f.size() != 6) {
            err("expected 5 or 6 tab-separated fields, got " + std::to_string(f.size()));
            continue;
        }
        if (f.size() == 6 && f[5].empty()) {
            err("an empty caption: leave the column out instead");
        }
        auto w = positiveInt(f[1]);
        auto h = positiveInt(f[2]);
        if (f[0].empty()) {
            err("empty file name");
        }
        if (!w || !h) {
            err("width and height must be positive integers");
        }
        if (!isColour(f[3])) {
            err("colour must be #RRGGBB: '" + f[3] + "'");
        }
        if (!isKind(f[4])) {
            err("unknown kind '" + f[4] + "'");
        }
        // The first entry for a name stays; a later duplicate is reported and its size is dropped.
        if (!m.entries.try_emplace(f[0], Entry{w.value_or(0), h.value_or(0)}).second) {
            err("duplicate name '" + f[0] + "'");
        }
    }
    return m;
}

const Manifest& manifest() {
    // Parsed once, on first use, and then shared read-only by the tests.
    static const Manifest m = readManifest(std::filesystem::path(GF_GAME_ASSETS_DIR) / "pictures.tsv");
    return m;
}

// Design-space box of a picture placed at (x, y) with a uniform scale and an anchor.
struct Box {
    double x0, y0, x1, y1;
    bool contains(double x, double y) const { return x0 <= x && x <= x1 && y0 <= y && y <= y1; }
};

struct Placement {
    const char* file;
    double x, y;
    double scale = 1.0;
    double anchorY = 0.5;
};

// The picture is centred on x, while anchorY is the share of its height that lies below y. A 100
// by 40 picture at (700, 200) with scale 0.5 covers x 675 to 725; y runs from 190 to 210 with the
// default anchor, or from 200 to 220 with anchor 0. A name that the manifest lacks makes at()
// throw.
Box boxOf(const Placement& p) {
    const Entry& e = manifest().entries.at(p.file);
    double w = e.width * p.scale;
    double h = e.height * p.scale;
    return Box{p.x - w / 2, p.y - p.anchorY * h, p.x + w / 2, p.y + (1 - p.anchorY) * h};
}

TEST(PictureManifest, ParsesWithFiveValidFieldsAndUniqueNames) {
    const auto& m = manifest();
    ASSERT_FALSE(m.firstLine.empty()) << "manifest missing or empty";
    EXPECT_EQ(m.firstLine[0], '#') << "the first line explains the columns";
    EXPECT_TRUE(m.errors.empty()) << [&] {
        std::string all;
        for (const auto& e : m.errors) {
            all += e + "\n";
        }
        return all;
    }();
    EXPECT_GT(m.entries.size(), 0u);
}

TEST(PictureManifest, ListsEveryPictureTheGameNames) {
    const fs::path names = std::filesystem::path(GF_GAME_ASSETS_DIR) / "asset-names.txt";
    std::ifstream in(names);
    ASSERT_TRUE(in) << "no asset name list at " << names;
    std::string line;
    int pictures = 0;
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a Windows line ending in place, which would hide
        // the .png suffix.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The length test comes first because size() - 4 would wrap around on a shorter line and
        // compare would throw.
        if (line.size() < 4 || line.compare(line.size() - 4, 4, ".png") != 0) {
            continue;
        }
        // Counted so that a list without pictures fails instead of passing with nothing checked.
        ++pictures;
        EXPECT_TRUE(manifest().entries.count(line)) << "missing from manifest: " << line;
    }
    EXPECT_GT(pictures, 0);
}

// Frames of one animation are shown with their own sizes, and a worn sprite keeps the size of its
// first picture, so each of these families must have one size or the picture would jump.
TEST(PictureManifest, FamiliesShareOneSize) {
    struct Family {
        const char* prefix;
        const char* suffix;
        int first, last;
    };
    // Names are built as prefix, number, suffix, such as "Twizzer_use 1.png", and looked up
    // exactly, so the capital N in the _Use necklaces and the small n in the _Penal ones both
    // matter.
    const Family families[] = {
        {"boy", ".png", 1, 10},
        {"girl", ".png", 1, 10},
        {"Bird-", ".png", 1, 5},
        {"Loading-", ".png", 1, 4},
        {"Play_Button_Anim_", ".png", 1, 5},
        {"tail-", ".png", 1, 3},
        {"Twizzer_use ", ".png", 1, 2},
        {"bubble", ".png", 1, 2},
        {"DressupNecklace ", "_Use.png", 1, 10},
        {"Dressupnecklace ", "_Penal.png", 1, 10},
        {"Tail ", "_Use.png", 1, 10},
        {"makeupHair ", "_Use.png", 1, 10},
        {"Eye-Shadow-", "_Use.png", 1, 10},
        {"Neckless ", "_Penal.png", 1, 10},
    };
    const auto& entries = manifest().entries;
    for (const auto& f : families) {
        std::optional<Entry> size;
        for (int i = f.first; i <= f.last; ++i) {
            const std::string name = f.prefix + std::to_string(i) + f.suffix;
            auto it = entries.find(name);
            // An assertion rather than an expectation, since the iterator is read just below and
            // end() must not be.
            ASSERT_NE(it, entries.end()) << name;
            if (!size) {
                size = it->second;
            }
            EXPECT_EQ(it->second.width, size->width) << name;
            EXPECT_EQ(it->second.height, size->height) << name;
        }
    }
    // The bubble's pop frames run on the sprite made from the plain bubble.
    EXPECT_EQ(entries.at("bubble.png").width, entries.at("bubble1.png").width);
    EXPECT_EQ(entries.at("bubble.png").height, entries.at("bubble1.png").height);
}

// The taps of the necklace-unlock scenario, with the boxes each must land in and the boxes of
// touchable neighbours it must miss (positions, scales and anchors as the screens place them).
TEST(PictureManifest, ScenarioTapsLandOnTheirTargetsOnly) {
    // For the dress-up tile this gives 280.679871 * 4 / 3 = 374.239828, the x of its tap below.
    constexpr double tileX = 1024.0 / 768.0; // hub tiles take x from the visible height
    struct Case {
        const char* what;
        double x, y;
        Placement target;
        std::vector<Placement> misses;
    };
    // The spacing of the thumbnails limits their height h: number 6 stands 105 above the tap on
    // number 7 and its box reaches h * 0.7 / 2 down, so h must stay under 300 or the tap would hit
    // both.
    const std::vector<Case> cases = {
        {"main menu play",
         384,
         200,
         {"Play_Button_Anim_5.png", 384, 200},
         {{"video_ads_button.png", 100, 200, 1.1},
          {"Multi_Button.png", 700, 100, 0.9},
          {"Setting-Button.png", 700, 230, 1.2}}},
        {"hub dress-up tile",
         374.239828,
         280.268951,
         {"Level-3.png", 280.679871 * tileX, 280.268951},
         {{"Level-1.png", 140.03894 * tileX, 700.562195},
          {"Level-2.png", 440 * tileX, 700},
          {"Home-Button.png", 65, 940},
          {"video_ads_button.png", 700.430603, 958.25061}}},
        {"dress-up necklace button",
         70,
         494.029541,
         {"Necklace Button.png", 70, 494.029541},
         {{"Hair Button.png", 70, 606.844238}, {"Bracelet Button.png", 70, 384.2099}}},
        {"dress-up next arrow",
         726.437134,
         171.559189,
         {"Next_Arrow.png", 726.437134, 171.559189},
         {{"Dressupnecklace 5_Penal.png", 715, 280, 0.7}, {"Tail Button.png", 69, 170}}},
        {"dress-up thumbnail 7",
         715,
         650,
         {"Dressupnecklace 7_Penal.png", 715, 650, 0.7},
         {{"Dressupnecklace 6_Penal.png", 715, 755, 0.7},
          {"Dressupnecklace 8_Penal.png", 715, 530, 0.7},
          {"Prew_Arrow.png", 716, 839.46051}}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(boxOf(c.target).contains(c.x, c.y)) << c.what << " misses " << c.target.file;
        for (const auto& n : c.misses) {
            EXPECT_FALSE(boxOf(n).contains(c.x, c.y)) << c.what << " also hits " << n.file;
        }
    }
}

} // namespace
