// The drawing driver: what a platform supplies so that the engine's frames
// reach a screen. The core turns the running scene into a DrawList every
// frame (engine/Painter.h); a renderer makes textures from pixels or encoded
// files, draws the lists, presents them, and says when its textures were
// lost. Nothing in a renderer walks the scene.
//
// A renderer is installed through eng::RuntimeDef::renderer; without one the
// runtime has a renderer that wants no frames, so nothing is ever built.
#pragma once

#include "engine/DrawList.h"
#include "engine/Image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace eng {

struct TextureInfo {
    TextureId id = kNoTexture;
    int width = 0;
    int height = 0;
    // Every pixel is opaque: drawn at full opacity it may be copied.
    bool opaque = false;
};

// A label's text, as the core asks for its size (see LabelRequest).
struct LabelText {
    std::string_view text;
    int points = 0;
    int maxWidth = 0;
};

class Renderer {
  public:
    virtual ~Renderer() = default;

    // --- before a frame ------------------------------------------------------
    // Whether frames are shown now. While false (catch-up steps, a frame
    // nobody watches, a surface that is gone) the core builds no draw list.
    virtual bool wantsFrames() const { return true; }
    // The output's size in pixels.
    virtual Size outputSize() const = 0;
    // How many times every texture went at once (a lost device, memory given
    // back to the system). When it changes, the core forgets the ids it holds
    // and makes each picture again when it is next drawn.
    virtual std::uint64_t texturesLost() const { return 0; }

    // --- textures --------------------------------------------------------------
    // Ids are never handed out twice. On failure: nullopt, with the reason.
    virtual std::optional<TextureInfo> createTexture(const Image& pixels, std::string& error) = 0;
    // From an encoded picture file (PNG bytes), which the core has read and
    // checked against the size limits of engine/Texture.h.
    virtual std::optional<TextureInfo> createTexture(std::span<const std::uint8_t> encoded,
                                                     std::string& error) = 0;
    // New pixels of the texture's size; false when it cannot.
    virtual bool updateTexture(TextureId id, const Image& pixels) = 0;
    // An id it does not know (one lost meanwhile) is ignored.
    virtual void destroyTexture(TextureId id) = 0;

    // --- text ------------------------------------------------------------------
    // The size in pixels of the label the renderer draws for this text: its
    // letters, lines broken by labels::wrap, on the plate of labels::plate.
    // {0, 0} when it has no letters (then no label is placed).
    virtual Size labelSize(const LabelText& text) = 0;

    // --- frames ----------------------------------------------------------------
    // Clears the output and draws the list; shown by present().
    virtual void draw(const DrawList& frame) = 0;
    virtual void present() = 0;
};

} // namespace eng
