// Pixels in memory: what the core paints (placeholders, label plates) and
// hands a renderer to make a texture of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// 8-bit RGBA with straight (not premultiplied) alpha, rows top down, no
// padding between rows: byte 4 * (y * width + x) is the red of pixel (x, y).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Image() = default;
    // Transparent black.
    Image(int w, int h)
        : width(w), height(h), rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0) {}

    std::uint8_t* at(int x, int y) { return rgba.data() + offset(x, y); }
    const std::uint8_t* at(int x, int y) const { return rgba.data() + offset(x, y); }
    bool empty() const { return width <= 0 || height <= 0; }
    // Every pixel has alpha 255: a renderer may copy it instead of blending.
    bool opaque() const;

  private:
    std::size_t offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
               4;
    }
};

} // namespace eng
