// The art check against the test art folders tests/art/make-test-art.py
// writes into GF_ART_WORK (test-art: one fault of each kind; clean-art:
// none), and its parts on small files of the test's own.
#include "art/ArtCheck.h"
#include "art/Sheet.h"
#include "sim/GameAssets.h"
#include "sim/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <engine/Texture.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An unset variable gives an empty path, which the fixture below takes as the signal to skip.
fs::path artWork() {
    const char* dir = std::getenv("GF_ART_WORK");
    return dir ? fs::path(dir) : fs::path();
}

// Runs the whole check on one folder against the game's real assets. The tour script is looked for
// beside the assets folder: x/assets leads to x/scripts/tour.txt.
art::Report checked(const fs::path& folder) {
    art::CheckOptions opts;
    opts.folder = folder;
    opts.gameAssets = sim::gameAssetsDir();
    opts.tour = opts.gameAssets.parent_path() / "scripts" / "tour.txt";
    return art::checkFolder(opts);
}

// The last line that is not blank, without its newline. For "a\nb\n", end is 2 and the newline
// before it is at 1, so one character from 2 is taken: "b". With a single line rfind gives npos,
// and the unsigned arithmetic wraps round to start 0 and length end + 1, which is the whole line.
std::string lastLine(const std::string& text) {
    const std::size_t end = text.find_last_not_of('\n');
    return text.substr(text.rfind('\n', end) + 1, end - text.rfind('\n', end));
}

// The stream is a temporary, closed at the end of the statement, so the bytes can be read back as
// soon as this returns. Binary mode keeps them unchanged, and an existing file is replaced.
void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Silent MPEG-1 layer III frames of 417 bytes (128 kbit/s, 44.1 kHz).
std::string frames(int n) {
    // The length follows from the rates: 144 x 128000 / 44100 is 417.96, rounded down to 417, here
    // 4 header bytes and 413 zeros. Each header must begin exactly where the frame before it ends,
    // or a run of frames would not be taken for sound.
    std::string frame = std::string("\xff\xfb\x90\xc0", 4) + std::string(413, '\0');
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += frame;
    }
    return out;
}

class ArtFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so no test sees the two paths
        // unset.
        if (artWork().empty()) {
            GTEST_SKIP() << "GF_ART_WORK names the folder of the test art (ctest sets it)";
        }
        faulty_ = artWork() / "test-art";
        clean_ = artWork() / "clean-art";
    }
    fs::path faulty_, clean_;
};

TEST_F(ArtFolders, TheTestArtHasOneFaultOfEachKindAndTheReportNamesEach) {
    const art::Report r = checked(faulty_);
    struct Expected {
        art::Fault fault;
        const char* name;
        const char* says;
    };
    // Nine findings in all. One misnamed file accounts for two of them: Bird_5.png is unused, and
    // Bird-5.png, which the game wants, is missing. The size differences are the art's less the
    // manifest's: 110 - 90 = +20 and 80 - 90 = -10.
    const Expected expected[] = {
        {art::Fault::Missing, "Bird-5.png", "80 x 56 placeholder"},
        {art::Fault::OtherSize, "Setting-Button.png",
         "110 x 80, the manifest's 90 x 90 (+20 across, -10 down)"},
        {art::Fault::Unreadable, "Cloud-2.png", "not a PNG"},
        {art::Fault::PastLimits, "Tree-1.png", "past the picture limits"},
        {art::Fault::Missing, "ohwow.mp3", "silent"},
        {art::Fault::BadSound, "click.mp3", "not an MP3"},
        {art::Fault::Unused, "Bird_5.png", "the nearest name it uses is \"Bird-5.png\""},
        {art::Fault::Unused, "makeup/", "never in another folder inside it"},
        {art::Fault::Unused, "particles/readme.txt", "the game asks for no such file"},
    };
    // The total matters as much as the rows: with one finding required per name below, an equal
    // count leaves no room for a finding the table does not list.
    ASSERT_EQ(r.findings.size(), std::size(expected));
    for (const Expected& e : expected) {
        const std::vector<const art::Finding*> found = r.findingsFor(e.name);
        ASSERT_EQ(found.size(), 1u) << e.name;
        EXPECT_EQ(found[0]->fault, e.fault) << e.name;
        EXPECT_NE(found[0]->text.find(e.says), std::string::npos) << found[0]->text;
    }
    // The resized button is shown on the main menu and the activities.
    const std::string resized = r.findingsFor("Setting-Button.png").front()->text;
    EXPECT_NE(resized.find("Home_screen"), std::string::npos);
    EXPECT_NE(resized.find("Makeup_screen_playarea"), std::string::npos);

    std::ostringstream out;
    EXPECT_EQ(art::printReport(r, {}, out), 1);
    // 480 is 483 less the missing, the unreadable and the over-limit picture; the resized button
    // still counts as drawn. The budget is formatted from the engine's constant, while the other
    // figures are fixed text that must be changed along with the game's pictures, sounds or tour.
    EXPECT_EQ(lastLine(out.str()),
              "art-check: 480 of 483 pictures drawn from the art, 19 sounds; 2 missing, 3 "
              "unused, 1 another size, 1 unreadable, 1 past the limits, 1 sound unreadable; "
              "largest screen 14.6 MB of " +
                  art::bytesText(eng::assets::kDecodedPictureBudgetBytes));
}

TEST_F(ArtFolders, ArtOfTheManifestsSizesIsCleanAndChangesNoContentSize) {
    const art::Report r = checked(clean_);
    // The message is evaluated only when the check fails, that is when there is a first finding to
    // name.
    EXPECT_TRUE(r.findings.empty()) << r.findings.front().name << ": " << r.findings.front().text;
    for (const art::Picture& p : r.pictures) {
        ASSERT_TRUE(p.drawnFromArt()) << p.name;
        EXPECT_EQ(p.shown(), p.manifest) << p.name;
    }
    std::ostringstream out;
    EXPECT_EQ(art::printReport(r, {}, out), 0);
    EXPECT_EQ(lastLine(out.str()),
              "art-check: 483 of 483 pictures drawn from the art, 19 sounds; nothing missing or "
              "wrong; largest screen 14.6 MB of " +
                  art::bytesText(eng::assets::kDecodedPictureBudgetBytes));
}

// Each screen's decoded size is its pictures' width x height x 4, against
// the engine's own budget.
TEST_F(ArtFolders, ScreensCountTheirPicturesDecodedAgainstTheEnginesBudget) {
    // The faulty folder is used on purpose, so the sums must also hold with missing, refused and
    // resized pictures among them.
    const art::Report r = checked(faulty_);
    EXPECT_EQ(r.budgetBytes, eng::assets::kDecodedPictureBudgetBytes);
    ASSERT_EQ(r.screens.size(), 10u);
    EXPECT_EQ(r.screens.front().shot, "01-loading");
    EXPECT_EQ(r.screens.front().scene, "Loading_Screen");
    for (const art::Screen& s : r.screens) {
        std::uint64_t sum = 0;
        for (const std::string& n : s.pictures) {
            const art::Picture* p = r.picture(n);
            ASSERT_NE(p, nullptr) << n;
            const eng::Size z = p->shown();
            // Both sides become 64-bit integers before the multiplication, so the sum is in whole
            // bytes. A picture shown at 110 x 80 adds 110 x 80 x 4 = 35200.
            sum += static_cast<std::uint64_t>(z.width) * static_cast<std::uint64_t>(z.height) * 4;
        }
        EXPECT_EQ(s.decodedBytes, sum) << s.shot;
    }
}

TEST(ArtCheck, SoundsAreTakenForMp3OnlyWhenTheirFramesSaySo) {
    sim::TempDir dir;
    // The explicit length is needed because the header holds zero bytes, at which a plain literal
    // would end. Its last byte, 5, is the length of "tags!", so whatever follows the tag starts at
    // byte 15.
    const std::string id3 = std::string("ID3\x04\x00\x00\x00\x00\x00\x05", 10) + "tags!";
    // The cases mark where the rule turns: a lone frame plays when the file ends with it, but not
    // when other bytes follow, and 200 of a frame's 417 bytes are too few.
    const struct {
        const char* what;
        std::string bytes;
        const char* problem; // empty: plays
    } cases[] = {
        {"frames", frames(3), ""},
        {"one frame", frames(1), ""},
        {"a tag, then frames", id3 + frames(2), ""},
        {"empty", "", "is empty"},
        {"a tag alone", id3, "holds no sound after its tag"},
        {"text", "hello, not a sound at all", "no MPEG audio frame"},
        {"a frame cut short", frames(1).substr(0, 200), "cut short"},
        {"a frame, then text", frames(1) + "and then some text", "not followed by another"},
    };
    for (const auto& c : cases) {
        const fs::path file = dir.path() / "sound.mp3";
        writeFile(file, c.bytes);
        const std::string got = art::soundProblem(file);
        // A sound that plays needs an exact comparison, since searching for an empty text would
        // succeed in any message.
        if (*c.problem == '\0') {
            EXPECT_EQ(got, "") << c.what;
        } else {
            EXPECT_NE(got.find(c.problem), std::string::npos) << c.what << ": " << got;
        }
    }
}

TEST(ArtCheck, TheNearestUsedNameIgnoresCase) {
    // The misspellings are small: "Lens" is two edits from "Lence" and "clik" one from "click".
    // The first name differs in case alone, yet in five letters, so a comparison that minded case
    // would count it as far off.
    const std::vector<std::string> names = {"Makeup_Bg.png", "Lence 1_Use.png", "click.mp3"};
    EXPECT_EQ(art::nearestName("makeup_bg.PNG", names), "Makeup_Bg.png");
    EXPECT_EQ(art::nearestName("Lens 1_Use.png", names), "Lence 1_Use.png");
    EXPECT_EQ(art::nearestName("clik.mp3", names), "click.mp3");
}

// The sheet shows a file's name as text, never as markup, and names its own
// copies by number.
TEST(ArtSheet, NamesFromTheFolderAreEscapedAndNeverPartOfAPath) {
    // The expected text also shows that the ampersands brought in by the escapes are not escaped a
    // second time.
    EXPECT_EQ(art::htmlEscaped("<img src=x onerror=\"a&b\">'"),
              "&lt;img src=x onerror=&quot;a&amp;b&quot;&gt;&#39;");
    sim::TempDir dir;
    const fs::path folder = dir.path() / "art";
    fs::create_directories(folder);
    // The name has no closing tag because a slash cannot be part of a file name.
    const std::string evil = "<script>alert('x')&.png";
    writeFile(folder / evil, "x");
    const art::Report r = checked(folder);
    art::SheetOptions s;
    s.out = dir.path() / "sheet";
    // One folder serves as both sets of screenshots, since this test looks at names and not at
    // pictures. The loop below puts a one-pixel PNG there for each screen of the report.
    s.artShots = s.placeholderShots = dir.path() / "shots";
    s.gameAssets = sim::gameAssetsDir();
    fs::create_directories(s.artShots);
    for (const art::Screen& screen : r.screens) {
        art::writePng(eng::Image(1, 1), s.artShots / (screen.shot + ".png"));
    }
    EXPECT_GT(art::writeSheet(r, s), 10000);
    std::ifstream in(s.out / "index.html");
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(html.find("<script"), std::string::npos);
    // Proves that the name is on the page at all; without this, a sheet that left the file out
    // would pass the check above.
    EXPECT_NE(html.find("&lt;script&gt;alert(&#39;x&#39;)&amp;.png"), std::string::npos);
    // Goes through subfolders too. Looking for one character is enough, as a copy that kept the
    // file's own name would carry it.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(s.out)) {
        EXPECT_EQ(e.path().filename().string().find('<'), std::string::npos) << e.path();
    }
}

TEST(ArtSheet, ItsPngFilesReadBackAtTheirSize) {
    sim::TempDir dir;
    // Unequal sides make a swap of width and height show up. Only the size is compared after
    // reading back, not the pixel set below.
    eng::Image image(37, 5);
    image.at(3, 2)[0] = 200;
    art::writePng(image, dir.path() / "a.png");
    const eng::assets::PictureFile f = eng::assets::inspectPicture(dir.path() / "a.png");
    EXPECT_EQ(f.refusal, "");
    // Must stop the test here, because the next line reads the optional's value.
    ASSERT_TRUE(f.size.has_value());
    EXPECT_EQ(*f.size, eng::Size(37, 5));
}

} // namespace
