// The engine's renderer in a web page: WebGL on the page's canvas
// (Module.canvas), drawn straight through the page, with the browser's own
// text for the labels' letters.
//
// The core's draw list becomes one vertex buffer a frame (every quad two
// triangles, its colour in the vertices) and one draw call per batch, with
// the batch's texture and blend. Textures are made from the core's RGBA
// pixels at once; a PNG file's bytes are decoded by the browser, which
// decodes asynchronously: the texture gets its size from the file's header
// at once and its pixels a moment later (drawn as nothing until then). A
// file the browser cannot decode after all is remembered, every texture is
// reported lost once, and the core asks again: then it is refused at once,
// and the core draws its placeholder with its usual warning.
//
// Labels are drawn with the canvas's text calls (measureText for the width
// labels::wrap breaks at, fillText over the plate of labels::plate) into a
// texture each, kept while they are asked for.
//
// A lost WebGL context (the GPU reset, the browser reclaiming memory, a
// phone's tab sent away) takes every texture: wantsFrames() is false until
// the context comes back, and texturesLost() counts the loss so the core
// makes its pictures again.
#pragma once

#include "engine/Renderer.h"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng::web {

class WebRenderer final : public Renderer {
  public:
    // Draws on Module.canvas; see ready() for a browser without WebGL.
    WebRenderer();
    ~WebRenderer() override;
    WebRenderer(const WebRenderer&) = delete;
    WebRenderer& operator=(const WebRenderer&) = delete;

    // The canvas has a WebGL context (lost or not).
    bool ready() const { return ready_; }
    // Frames stepped without being seen (catch-up steps, scripted runs):
    // no list is built for them.
    void setSkipping(bool skip) { skipping_ = skip; }
    // Draw lists drawn so far, and how many of them drew anything.
    std::uint64_t framesDrawn() const { return frames_; }
    std::uint64_t framesWithContent() const { return framesWithContent_; }
    std::size_t texturesHeld() const { return textures_.size(); }
    std::size_t labelsHeld() const { return labels_.size(); }

    // What the JavaScript half reports.
    void contextLost();
    void contextRestored();
    void decodeFailed(TextureId id);

    bool wantsFrames() const override { return ready_ && !lost_ && !skipping_; }
    Size outputSize() const override;
    std::uint64_t texturesLost() const override { return losses_; }
    std::optional<TextureInfo> createTexture(const Image& pixels, std::string& error) override;
    std::optional<TextureInfo> createTexture(std::span<const std::uint8_t> encoded,
                                             std::string& error) override;
    bool updateTexture(TextureId id, const Image& pixels) override;
    void destroyTexture(TextureId id) override;
    Size labelSize(const LabelText& text) override;
    void draw(const DrawList& frame) override;
    void present() override {}

    // One vertex as the shaders read it: output pixels, texture coordinates,
    // the colour that multiplies the texture.
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    // One draw call: a texture (0: none, a white pixel), a blend, a run of
    // vertices.
    struct Call {
        std::uint32_t texture;
        std::uint32_t blend;
        std::uint32_t first;
        std::uint32_t count;
    };

  private:
    struct Label {
        TextureId texture = kNoTexture;
        int w = 0, h = 0;
    };
    const Label& label(const LabelText& text);
    void forgetLabels();
    void addQuad(const std::array<Vec2, 4>& corners, Color4B colour);

    bool ready_ = false;
    bool lost_ = false;
    bool skipping_ = false;
    std::uint64_t losses_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t framesWithContent_ = 0;
    TextureId nextId_ = 1;
    // Textures alive, with their sizes.
    std::unordered_map<TextureId, std::pair<int, int>> textures_;
    // Files the browser could not decode (their bytes' hash), and the
    // textures waiting for their pixels, by id, with that hash.
    std::set<std::uint64_t> undecodable_;
    std::unordered_map<TextureId, std::uint64_t> decoding_;
    std::unordered_map<std::string, Label> labels_;
    std::vector<Vertex> vertices_;
    std::vector<Call> calls_;
};

} // namespace eng::web
