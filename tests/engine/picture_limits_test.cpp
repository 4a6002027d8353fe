// Pictures that would cost more than a phone can give one, or that cannot be
// read, are refused from their header (nothing is decoded), named in a
// warning and drawn as placeholders; the runner and the player share this.
#include "engine/capture_sinks.h"

#include <algorithm>
#include <engine/Director.h>
#include <engine/Layer.h>
#include <engine/RecordingRenderer.h>
#include <engine/Runtime.h>
#include <engine/Sprite.h>
#include <engine/Texture.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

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
