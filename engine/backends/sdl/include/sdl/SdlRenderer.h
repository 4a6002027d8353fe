// The engine's renderer on an SDL_Renderer: textures from the core's pixels
// or from PNG bytes (SDL_image), the core's draw lists drawn with SDL's 2-D
// calls, and labels in SDL_ttf's letters (sdl/Text.h).
//
// Axis-aligned quads are copied as rectangles (mirrored by the corners'
// order), which the software renderer does far faster than triangles; other
// quads are drawn as triangles. Opaque textures are kept without blending,
// and blended only for a draw that asks for it.
#pragma once

#include "engine/Renderer.h"
#include "sdl/Handles.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng::sdl {

class Fonts;

class SdlRenderer final : public Renderer {
  public:
    // fonts may be null or without a font: then labels have size 0.
    SdlRenderer(SDL_Renderer* renderer, Fonts* fonts);
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Frames nobody sees (catch-up steps, unwatched offscreen runs) are
    // stepped without building or drawing them.
    void setSkipping(bool skip) { skipping_ = skip; }
    // Every texture goes (pictures and labels alike): the device lost them,
    // or memory is short. The core makes its pictures again when they are
    // next drawn; labels are made again as they are asked for.
    void dropTextures();
    std::size_t texturesHeld() const { return textures_.size(); }
    std::size_t labelsHeld() const { return labels_.size(); }

    // The part of the output the frames fill (output pixels), the rest being
    // the letterbox; none: the whole output. The overlay drawn after a frame
    // draws into the same part.
    void setViewBox(std::optional<SDL_Rect> box) { box_ = box; }
    static constexpr SDL_Color kLetterbox{0, 0, 0, 255};

    bool wantsFrames() const override { return !skipping_; }
    Size outputSize() const override;
    std::uint64_t texturesLost() const override { return losses_; }
    std::optional<TextureInfo> createTexture(const Image& pixels, std::string& error) override;
    std::optional<TextureInfo> createTexture(std::span<const std::uint8_t> encoded,
                                             std::string& error) override;
    bool updateTexture(TextureId id, const Image& pixels) override;
    void destroyTexture(TextureId id) override;
    Size labelSize(const LabelText& text) override;
    void draw(const DrawList& frame) override;
    void present() override;

  private:
    struct Label {
        TexturePtr texture;
        int w = 0, h = 0;
    };
    std::optional<TextureInfo> keep(SurfacePtr surface, std::string& error);
    const Label& label(const LabelText& text);
    void drawBatch(const DrawList& frame, const DrawBatch& batch);

    SDL_Renderer* renderer_;
    Fonts* fonts_;
    bool skipping_ = false;
    std::optional<SDL_Rect> box_;
    std::uint64_t losses_ = 0;
    TextureId nextId_ = 1;
    std::unordered_map<TextureId, TexturePtr> textures_;
    std::unordered_map<std::string, Label> labels_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

} // namespace eng::sdl
