// A frame as the core hands it to a renderer: textured quads in painter's
// order, then the labels over them. The core walks the scene, culls, picks
// the pictures and places the labels (engine/Painter.h); a renderer only
// draws what the list says.
#pragma once

#include "engine/Geometry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// A texture a renderer made (Renderer::createTexture); 0 is none.
using TextureId = std::uint32_t;
inline constexpr TextureId kNoTexture = 0;

enum class Blend : std::uint8_t {
    None,  // copied: an opaque texture at full opacity
    Alpha, // over what is drawn, by the source's alpha times the quad's
    Add,   // the source times its alpha added to what is drawn (glowing particles)
};

struct Quad {
    // Where the texture's bottom left, bottom right, top right and top left
    // corners go, in this order, in output pixels (origin top left, y down).
    // A mirrored or turned picture is only a different order or place of
    // the corners.
    std::array<Vec2, 4> corners;
    // Multiplies the texture's pixels (tint and opacity); a quad without a
    // texture is filled with it.
    Color4B color;
};

// Quads that share a texture and a blend, drawn in order.
struct DrawBatch {
    TextureId texture = kNoTexture;
    Blend blend = Blend::Alpha;
    // Every quad is an axis-aligned rectangle (corners 0 and 2 are opposite),
    // which a renderer may copy as a rectangle. Otherwise each quad is the
    // two triangles (0, 1, 2) and (0, 2, 3).
    bool rects = false;
    // The quads [first, first + count) of the list.
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// A label drawn over the frame with the renderer's own letters: the text on
// the label plate (engine/Labels.h), its lines broken at maxWidth.
struct LabelRequest {
    std::string text;
    int points = 0;   // the letters' size (points at 72 dpi: pixels)
    int maxWidth = 0; // where its lines break, in pixels
    // Output pixels, origin at the top left corner; the size is what the
    // renderer's labelSize gave for this text, size and width.
    Rect box;
    std::uint8_t alpha = 255;
};

struct DrawList {
    // The output the list was made for, in pixels.
    Size output;
    // The frame is cleared to this first.
    Color4B background{0, 0, 0, 255};
    std::vector<Quad> quads;
    std::vector<DrawBatch> batches;   // in painter's order
    std::vector<LabelRequest> labels; // over every batch, in this order

    // Empty, keeping the memory for the next frame.
    void clear() {
        quads.clear();
        batches.clear();
        labels.clear();
    }
};

} // namespace eng
