// Pictures that would cost more than a phone can give one, or that cannot be
// read, are refused from their header (nothing is decoded), named in a
// warning and drawn as placeholders; the runner and the player share this.
#include "engine/capture_sinks.h"

#include <algorithm>
#include <engine/Director.h>
#include <engine/Layer.h>
#include <engine/Painter.h>
#include <engine/RecordingRenderer.h>
#include <engine/Runtime.h>
#include <engine/Sprite.h>
#include <engine/Texture.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <span>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

void be32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((v >> shift) & 0xff);
    }
}

void chunk(std::string& out, const char* type, const std::string& data) {
    be32(out, static_cast<std::uint32_t>(data.size()));
    out += type;
    out += data;
    be32(out, 0); // the CRC: nothing here reads it
}

// A PNG's structure (RGBA, 8 bits): its signature, its header, idat bytes
// of image data (none: no IDAT chunk) and, when asked, its end.
std::string png(std::uint32_t w, std::uint32_t h, std::size_t idat, bool end = true) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    be32(ihdr, w);
    be32(ihdr, h);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    chunk(out, "IHDR", ihdr);
    if (idat > 0) {
        chunk(out, "IDAT", std::string(idat, '\0'));
    }
    if (end) {
        chunk(out, "IEND", "");
    }
    return out;
}

class PictureLimits : public ::testing::Test {
  protected:
    PictureLimits() {
        fs::create_directories(dir_);
        std::ofstream(dir_ / "pictures.tsv") << "bomb.png\t200\t100\t#ff0000\n"
                                             << "junk.png\t50\t50\t#00ff00\n";
        runtime_.emplace(eng::RuntimeDef{.renderer = &recorder_, .log = &log_, .assetSearchPaths = {dir_}});
        auto scene = eng::Scene::create();
        scene_ = scene.get();
        eng::director().runWithScene(std::move(scene));
    }
    ~PictureLimits() override {
        runtime_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    // The one warning so far that names file.
    std::string warningAbout(const std::string& file) const {
        std::string found;
        for (const auto& w : log_.warnings()) {
            if (w.find(file) != std::string::npos) {
                EXPECT_TRUE(found.empty()) << "warned twice about " << file;
                found = w;
            }
        }
        return found;
    }
    // Draws file on a sprite; whether a texture was made from its bytes.
    bool drawnFromTheFile(const std::string& file) {
        scene_->addChild(eng::Sprite::create(file))->setPosition(384, 512);
        eng::director().drawFrame();
        return std::any_of(recorder_.textures().begin(), recorder_.textures().end(),
                           [](const auto& t) { return t.second.fromFile; });
    }

    fs::path dir_ = fs::temp_directory_path() / ("gf-picture-limits-" + std::to_string(::getpid()));
    eng::RecordingRenderer recorder_;
    enginetest::CapturedLog log_;
    std::optional<eng::Runtime> runtime_;
    eng::Scene* scene_ = nullptr;
};

TEST_F(PictureLimits, AHugePictureIsRefusedFromItsHeaderAndDrawnAsAPlaceholder) {
    // Accepted until now and decoded into 1 GB: a side of 16384 and a little data.
    write("bomb.png", png(16384, 16384, 1 << 20));
    const eng::Texture* t = eng::TextureCache::get().texture("bomb.png");
    EXPECT_FALSE(t->path.has_value());
    // A size beyond the limits is not believed: the manifest's placeholder.
    EXPECT_EQ(t->size, (eng::Size{200, 100}));
    const std::string w = warningAbout("bomb.png");
    EXPECT_NE(w.find("16384 x 16384 pixels"), std::string::npos) << w;
    EXPECT_NE(w.find("larger than a picture may be"), std::string::npos) << w;
    EXPECT_NE(w.find("drawn as a placeholder"), std::string::npos) << w;
    EXPECT_FALSE(drawnFromTheFile("bomb.png"));
    ASSERT_EQ(recorder_.textures().size(), 1u);
    EXPECT_EQ(recorder_.textures().begin()->second.width, 200);
}

TEST_F(PictureLimits, AHeaderAloneIsRefusedAndItsSizeKeptForThePlaceholder) {
    // Accepted until now; the decoder took 629 MB before it gave up. The
    // shortest header that gives a size: signature, IHDR, width and height.
    write("header.png", png(12000, 12000, 0, false).substr(0, 24));
    write("small-header.png", png(1000, 800, 0, false).substr(0, 33));
    const eng::Texture* t = eng::TextureCache::get().texture("small-header.png");
    EXPECT_FALSE(t->path.has_value());
    // Not in the manifest: the header's size keeps the layout it asked for.
    EXPECT_TRUE(t->known);
    EXPECT_EQ(t->size, (eng::Size{1000, 800}));
    const std::string w = warningAbout("small-header.png");
    EXPECT_NE(w.find("holds no image data"), std::string::npos) << w;
    EXPECT_NE(w.find("1000 x 800 pixels, 33 bytes"), std::string::npos) << w;
    // Too large as well, and not in the manifest: nothing to draw.
    const eng::Texture* bare = eng::TextureCache::get().texture("header.png");
    EXPECT_FALSE(bare->known);
    const std::string big = warningAbout("/header.png");
    EXPECT_NE(big.find("larger than a picture may be"), std::string::npos) << big;
    EXPECT_NE(big.find("nothing is drawn"), std::string::npos) << big;
    EXPECT_FALSE(drawnFromTheFile("small-header.png"));
}

TEST_F(PictureLimits, AFileThatCannotBeReadIsNamedInAWarning) {
    struct Case {
        const char* file;
        std::string bytes;
        const char* says;
    };
    const Case cases[] = {
        {"junk.png", "GIF89a, not a PNG at all", "is not a PNG file"},
        {"short.png", png(64, 64, 400).substr(0, 100), "is cut short"},
        {"thin.png", png(2000, 2000, 10), "holds too little image data"},
        {"noheader.png", std::string("\x89PNG\r\n\x1a\n", 8) + "rest", "has no PNG header"},
    };
    for (const Case& c : cases) {
        write(c.file, c.bytes);
        const eng::Texture* t = eng::TextureCache::get().texture(c.file);
        EXPECT_FALSE(t->path.has_value()) << c.file;
        const std::string w = warningAbout(c.file);
        EXPECT_NE(w.find(c.says), std::string::npos) << c.file << ": " << w;
    }
    // In the manifest: its placeholder; not there and no size: nothing.
    EXPECT_NE(warningAbout("junk.png").find("drawn as a placeholder"), std::string::npos);
    EXPECT_NE(warningAbout("noheader.png").find("nothing is drawn"), std::string::npos);
}

// The signature and header of png(w, h, ...), then count chunks of the given
// type and size, then the image data and the end.
std::string pngOfChunks(std::uint32_t w, std::uint32_t h, const char* type, std::size_t count,
                        std::size_t bytes) {
    const std::string whole = png(w, h, 1000);
    std::string out = whole.substr(0, 33);
    for (std::size_t i = 0; i < count; ++i) {
        chunk(out, type, std::string(bytes, '\0'));
    }
    return out + whole.substr(33);
}

TEST_F(PictureLimits, TheCheckWalksABoundedNumberOfChunks) {
    // A million empty chunks before the image data made each check of the
    // file walk them all (2.5 s for 16 MB); the walk ends at the limit.
    struct Case {
        const char* file;
        std::string bytes;
        bool accepted;
    };
    const Case cases[] = {
        {"padded.png", pngOfChunks(64, 64, "teXt", 1'000'000, 0), false},
        {"just-over.png", pngOfChunks(64, 64, "teXt", eng::assets::kMaxPictureChunks, 0), false},
        // An encoder's image data in 8 KB pieces, as many as the largest file holds.
        {"pieces.png", pngOfChunks(2048, 2048, "IDAT", 2000, 8192), true},
    };
    for (const Case& c : cases) {
        write(c.file, c.bytes);
        EXPECT_EQ(eng::TextureCache::get().texture(c.file)->path.has_value(), c.accepted) << c.file;
        if (!c.accepted) {
            EXPECT_NE(warningAbout(c.file).find("has more than 8192 chunks"), std::string::npos) << c.file;
        }
    }
}

TEST(PictureHeader, OnlyTheDepthsAndMethodsPngHasAreTaken) {
    struct Case {
        std::uint8_t depth, colour, compression, filter, interlace;
        bool accepted;
    };
    const Case cases[] = {
        {8, 6, 0, 0, 0, true},  {16, 6, 0, 0, 0, true}, {8, 6, 0, 0, 1, true},  {1, 0, 0, 0, 0, true},
        {16, 0, 0, 0, 0, true}, {4, 3, 0, 0, 0, true},  {8, 3, 0, 0, 0, true},  {16, 2, 0, 0, 0, true},
        {8, 4, 0, 0, 0, true},  {3, 6, 0, 0, 0, false}, {4, 6, 0, 0, 0, false}, {16, 3, 0, 0, 0, false},
        {2, 2, 0, 0, 0, false}, {1, 4, 0, 0, 0, false}, {0, 0, 0, 0, 0, false}, {32, 6, 0, 0, 0, false},
        {8, 5, 0, 0, 0, false}, {8, 6, 1, 0, 0, false}, {8, 6, 0, 1, 0, false}, {8, 6, 0, 0, 2, false},
    };
    for (const Case& c : cases) {
        std::string bytes = png(64, 64, 1000);
        bytes[24] = static_cast<char>(c.depth);
        bytes[25] = static_cast<char>(c.colour);
        bytes[26] = static_cast<char>(c.compression);
        bytes[27] = static_cast<char>(c.filter);
        bytes[28] = static_cast<char>(c.interlace);
        const auto f = eng::assets::inspectPicture(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_EQ(f.refusal.empty(), c.accepted)
            << "depth " << int{c.depth} << ", colour type " << int{c.colour} << ", methods "
            << int{c.compression} << int{c.filter} << int{c.interlace} << ": " << f.refusal;
        if (!c.accepted) {
            EXPECT_EQ(f.refusal, "has a damaged PNG header");
        }
    }
}

// The manifest's warnings, in order.
std::vector<std::string> manifestWarnings(const enginetest::CapturedLog& log) {
    std::vector<std::string> out;
    for (const auto& w : log.warnings()) {
        if (w.find("pictures.tsv") != std::string::npos) {
            out.push_back(w);
        }
    }
    return out;
}

TEST_F(PictureLimits, AManifestLargerThanItsBoundIsNotRead) {
    // One line of 200 MB took 824 MB to read; the bound is read no further.
    {
        std::ofstream m(dir_ / "pictures.tsv", std::ios::binary);
        m << "big.png\t10\t10\t#ff0000\n";
    }
    fs::resize_file(dir_ / "pictures.tsv", eng::assets::kMaxManifestBytes + 1); // the rest: zeros, sparse
    EXPECT_FALSE(eng::TextureCache::get().texture("big.png")->known);
    const auto warnings = manifestWarnings(log_);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("is larger than a manifest may be (1048576 bytes): not read"),
              std::string::npos)
        << warnings[0];
}

TEST_F(PictureLimits, TheManifestIgnoresLongLinesAndNamesThatAreNotText) {
    {
        std::ofstream m(dir_ / "pictures.tsv", std::ios::binary);
        m << "long.png\t10\t10\t#ff0000\tbutton\t" << std::string(eng::assets::kMaxManifestLineBytes, 'x')
          << "\n"
          << "caf\xe9.png\t10\t10\t#ff0000\n" // Latin-1, not UTF-8: would print as "caf\ufffd.png"
          << "caf\xe8.png\t10\t10\t#ff0000\n" // and so would this one
          << "cap.png\t10\t10\t#ff0000\tbutton\t\xff\n"
          << "caf\xc3\xa9.png\t12\t10\t#ff0000\n" // UTF-8
          << "fine.png\t20\t10\t#00ff00\n";
    }
    auto& cache = eng::TextureCache::get();
    EXPECT_EQ(cache.texture("fine.png")->size, (eng::Size{20, 10}));
    EXPECT_EQ(cache.texture("caf\xc3\xa9.png")->size, (eng::Size{12, 10}));
    for (const char* refused : {"long.png", "caf\xe9.png", "caf\xe8.png", "cap.png"}) {
        EXPECT_FALSE(cache.texture(refused)->known) << refused;
    }
    const auto warnings = manifestWarnings(log_);
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_NE(
        warnings[0].find("pictures.tsv:1: line longer than a manifest's line may be (1024 bytes) ignored"),
        std::string::npos)
        << warnings[0];
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_NE(warnings[i].find("name or caption is not UTF-8 ignored"), std::string::npos) << warnings[i];
    }
}

TEST_F(PictureLimits, TheManifestNamesTenBadLinesAndCountsTheRest) {
    {
        std::ofstream m(dir_ / "pictures.tsv", std::ios::binary);
        for (int i = 0; i < 1000; ++i) {
            m << "bad line\n";
        }
        m << "fine.png\t20\t10\t#00ff00\n";
    }
    EXPECT_TRUE(eng::TextureCache::get().texture("fine.png")->known);
    const auto warnings = manifestWarnings(log_);
    ASSERT_EQ(warnings.size(), 11u);
    EXPECT_NE(warnings[9].find("pictures.tsv:10: bad manifest line ignored"), std::string::npos)
        << warnings[9];
    EXPECT_NE(warnings[10].find("990 more bad lines ignored"), std::string::npos) << warnings[10];
}

TEST_F(PictureLimits, ClearingTheCacheKeepsOneTextureForEachName) {
    // Each clear (a changed search path; memory given back, as a phone asks)
    // kept every texture so far for good, so memory grew each time.
    write("fine.png", png(64, 64, 100));
    auto& cache = eng::TextureCache::get();
    const eng::Texture* fine = cache.texture("fine.png");
    for (int i = 0; i < 100; ++i) {
        cache.clear();
        EXPECT_EQ(cache.texture("fine.png"), fine);
        cache.texture("junk.png");
    }
    EXPECT_EQ(cache.size(), 2u);
    // A texture handed out is read again in place: a sprite holding it sees the new file.
    write("fine.png", png(32, 16, 100));
    eng::assets::setSearchPaths({dir_});
    EXPECT_EQ(cache.texture("fine.png"), fine);
    EXPECT_EQ(fine->size, (eng::Size{32, 16}));
    fs::remove(dir_ / "fine.png");
    cache.clear();
    EXPECT_EQ(cache.texture("fine.png"), fine);
    EXPECT_FALSE(fine->path.has_value());
    EXPECT_FALSE(fine->known);
}

TEST_F(PictureLimits, PicturesDecodedAtOnceStayWithinTheBudget) {
    // Each a valid picture within its own limits, 16 MB decoded: together
    // they went past any phone's memory (921 MB in the player).
    EXPECT_EQ(eng::RuntimeDef{}.decodedPictureBudgetBytes, eng::assets::kDecodedPictureBudgetBytes);
    runtime_.reset();
    runtime_.emplace(eng::RuntimeDef{.renderer = &recorder_,
                                     .log = &log_,
                                     .assetSearchPaths = {dir_},
                                     .decodedPictureBudgetBytes = 50u << 20});
    auto scene = eng::Scene::create();
    scene_ = scene.get();
    eng::director().runWithScene(std::move(scene));
    const char* files[] = {"p1.png", "p2.png", "p3.png", "p4.png", "p5.png"};
    for (const char* file : files) {
        write(file, png(2048, 2048, 20000));
        scene_->addChild(eng::Sprite::create(file))->setPosition(384, 512);
    }
    const auto count = [this] {
        int fromFiles = 0, small = 0;
        for (const auto& [id, t] : recorder_.textures()) {
            fromFiles += t.fromFile ? 1 : 0;
            small += !t.fromFile && t.width <= eng::kPastBudgetPlaceholderSide &&
                             t.height <= eng::kPastBudgetPlaceholderSide
                         ? 1
                         : 0;
        }
        return std::pair{fromFiles, small};
    };
    eng::director().drawFrame();
    EXPECT_EQ(count(), (std::pair{3, 2}));
    eng::Painter& painter = eng::director().painter();
    EXPECT_EQ(painter.decodedBytes(), 48u << 20);
    EXPECT_EQ(painter.pastBudget(), 2);
    const std::string w = warningAbout("budget");
    EXPECT_NE(
        w.find("p4.png (2048 x 2048 pixels, 16 MB decoded) would take the pictures decoded at once past "
               "their budget of 50 MB (48 MB taken): drawn as a small placeholder"),
        std::string::npos)
        << w;
    // Made again after the textures went: the same, and no second warning.
    painter.dropTextures();
    eng::director().drawFrame();
    EXPECT_EQ(painter.decodedBytes(), 48u << 20);
    EXPECT_EQ(painter.pastBudget(), 4);
    warningAbout("budget");
}

TEST_F(PictureLimits, AFileLargerThanAPictureMayBeIsNotRead) {
    write("large.png", png(64, 64, 100));
    fs::resize_file(dir_ / "large.png", eng::assets::kMaxPictureFileBytes + 1); // sparse: nothing written
    EXPECT_FALSE(eng::TextureCache::get().texture("large.png")->path.has_value());
    EXPECT_NE(warningAbout("large.png").find("larger than a picture file may be"), std::string::npos);
    std::string error;
    EXPECT_FALSE(eng::assets::readPicture(dir_ / "large.png", error).has_value());
}

TEST_F(PictureLimits, APictureWithinTheLimitsIsDecodedFromItsFile) {
    write("fine.png", png(4096, 2048, 40000));
    const eng::Texture* t = eng::TextureCache::get().texture("fine.png");
    ASSERT_TRUE(t->path.has_value());
    EXPECT_EQ(t->size, (eng::Size{4096, 2048}));
    EXPECT_TRUE(drawnFromTheFile("fine.png"));
    EXPECT_TRUE(log_.warnings().empty());
}

TEST_F(PictureLimits, AFileThatBecameABombAfterItsSizeWasReadIsStillRefused) {
    write("fine.png", png(64, 64, 100));
    ASSERT_TRUE(eng::TextureCache::get().texture("fine.png")->path.has_value());
    write("fine.png", png(16384, 16384, 100));
    EXPECT_FALSE(drawnFromTheFile("fine.png"));
    const std::string w = warningAbout("fine.png");
    EXPECT_NE(w.find("larger than a picture may be"), std::string::npos) << w;
    EXPECT_EQ(recorder_.textures().size(), 1u); // its placeholder, 64 x 64
}

} // namespace
