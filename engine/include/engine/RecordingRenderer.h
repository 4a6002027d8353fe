// A renderer that draws nothing and records what it was asked: the textures
// made (with a hash of their pixels) and the draw lists. Tests of drawing
// need no window: they look at the list the core built, or at its hash.
//
// Its letters are made up, the same on every machine: each character is
// 3/5 of the point size wide (at least one pixel), a line is the point size
// and a quarter of it high, lines broken by labels::wrap, on the plate of
// labels::padding.
#pragma once

#include "engine/Renderer.h"

#include <cstdint>
#include <map>
#include <string>

namespace eng {

class RecordingRenderer final : public Renderer {
  public:
    explicit RecordingRenderer(Size output = {576.0f, 768.0f}) : output_(output) {}

    struct TextureRecord {
        int width = 0;
        int height = 0;
        bool opaque = false;
        bool fromFile = false;
        std::uint64_t contentHash = 0; // of the pixels, or of the file's bytes
    };

    // --- what the test sets -----------------------------------------------------
    void setOutputSize(Size s) { output_ = s; }
    void setWantsFrames(bool on) { wants_ = on; }
    // Without letters every label has size 0 (as a renderer without a font).
    void setLetters(bool on) { letters_ = on; }
    // Every texture goes at once, as with a lost device.
    void loseTextures();

    // --- what it recorded ---------------------------------------------------------
    // Draw lists handed over so far, and the last one.
    int framesDrawn() const { return frames_; }
    const DrawList& lastFrame() const { return last_; }
    int presented() const { return presents_; }
    // Textures alive now, by id.
    const std::map<TextureId, TextureRecord>& textures() const { return textures_; }
    int texturesCreated() const { return created_; }
    int texturesDestroyed() const { return destroyed_; }
    // A hash of what the list draws: textures by their content (not their
    // ids, which depend on when they were made), every coordinate and
    // colour exactly. Two lists with the same hash draw the same frame.
    std::uint64_t hash(const DrawList& list) const;
    // One line per batch and label, for a test's failure message.
    std::string describe(const DrawList& list) const;

    // --- Renderer ---------------------------------------------------------------
    bool wantsFrames() const override { return wants_; }
    Size outputSize() const override { return output_; }
    std::uint64_t texturesLost() const override { return losses_; }
    std::optional<TextureInfo> createTexture(const Image& pixels, std::string& error) override;
    std::optional<TextureInfo> createTexture(std::span<const std::uint8_t> encoded,
                                             std::string& error) override;
    bool updateTexture(TextureId id, const Image& pixels) override;
    void destroyTexture(TextureId id) override;
    Size labelSize(const LabelText& text) override;
    void draw(const DrawList& frame) override;
    void present() override { ++presents_; }

  private:
    TextureInfo add(TextureRecord record);

    Size output_;
    bool wants_ = true;
    bool letters_ = true;
    std::uint64_t losses_ = 0;
    TextureId nextId_ = 1;
    std::map<TextureId, TextureRecord> textures_;
    int created_ = 0;
    int destroyed_ = 0;
    int frames_ = 0;
    int presents_ = 0;
    DrawList last_;
};

} // namespace eng
