#include "engine/Placeholder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {
namespace {

struct Rgba {
    int r, g, b, a;
};

Rgba mix(Rgba c, Rgba with, float t) {
    auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return {m(c.r, with.r), m(c.g, with.g), m(c.b, with.b), c.a};
}

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// Reads and writes an image's pixels; blends with straight alpha.
class Canvas {
  public:
    explicit Canvas(Image& image) : image_(image) {}
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    void put(int x, int y, Rgba c) {
        std::uint8_t* p = image_.at(x, y);
        p[0] = u8(c.r);
        p[1] = u8(c.g);
        p[2] = u8(c.b);
        p[3] = u8(c.a);
    }
    Rgba get(int x, int y) const {
        const std::uint8_t* p = image_.at(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    // Straight-alpha "over": c covers the pixel by coverage (0 to 1) times its alpha.
    void blend(int x, int y, Rgba c, float coverage) {
        if (x < 0 || y < 0 || x >= width() || y >= height() || coverage <= 0.0f) {
            return;
        }
        const float sa = static_cast<float>(c.a) / 255.0f * std::min(coverage, 1.0f);
        const Rgba d = get(x, y);
        const float da = static_cast<float>(d.a) / 255.0f;
        const float oa = sa + da * (1.0f - sa);
        if (oa <= 0.0f) {
            return;
        }
        auto ch = [&](int sc, int dc) {
            return static_cast<int>(
                std::lround((static_cast<float>(sc) * sa + static_cast<float>(dc) * da * (1.0f - sa)) / oa));
        };
        put(x, y, Rgba{ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), static_cast<int>(std::lround(oa * 255.0f))});
    }

  private:
    static std::uint8_t u8(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }
    Image& image_;
};

// Distance outside a rounded rectangle's inner core; <= 0 inside the core.
// Pixels with d <= radius are inside the shape.
float roundedDistance(float x, float y, float w, float h, float radius) {
    const float cx = std::clamp(x, radius, w - radius);
    const float cy = std::clamp(y, radius, h - radius);
    return std::hypot(x - cx, y - cy);
}

// Fills the canvas with a rounded box of fill colour, border of the given
// width and colour, transparent outside. radius 0 gives square corners.
void paintBox(Canvas& cv, Rgba fill, Rgba border, int borderWidth, float radius) {
    const float w = static_cast<float>(cv.width());
    const float h = static_cast<float>(cv.height());
    radius = std::min({radius, w / 2.0f, h / 2.0f});
    const float bw = static_cast<float>(borderWidth);
    for (int y = 0; y < cv.height(); ++y) {
        for (int x = 0; x < cv.width(); ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            if (radius <= 0.0f) {
                const float edge = std::min({px, py, w - px, h - py});
                cv.put(x, y, edge < bw ? border : fill);
                continue;
            }
            const float d = roundedDistance(px, py, w, h, radius);
            if (d > radius) {
                cv.put(x, y, Rgba{0, 0, 0, 0});
            } else {
                // Border: within bw of the outline (corners and straight edges alike).
                const float edge = std::min({px, py, w - px, h - py});
                const bool inCorner = d > 0.0f;
                const bool onBorder = inCorner ? d > radius - bw : edge < bw;
                cv.put(x, y, onBorder ? border : fill);
            }
        }
    }
}

void clearCanvas(Canvas& cv) {
    for (int y = 0; y < cv.height(); ++y) {
        for (int x = 0; x < cv.width(); ++x) {
            cv.put(x, y, Rgba{0, 0, 0, 0});
        }
    }
}

// An ellipse blended over the canvas with a one-pixel soft edge; with
// thickness > 0 only a ring of that width inside the outline.
void paintEllipse(Canvas& cv, float cx, float cy, float rx, float ry, Rgba c, float thickness = 0.0f) {
    if (rx < 0.5f || ry < 0.5f) {
        return;
    }
    const int x0 = std::max(0, static_cast<int>(cx - rx - 1.0f));
    const int x1 = std::min(cv.width() - 1, static_cast<int>(cx + rx + 1.0f));
    const int y0 = std::max(0, static_cast<int>(cy - ry - 1.0f));
    const int y1 = std::min(cv.height() - 1, static_cast<int>(cy + ry + 1.0f));
    const float scale = std::min(rx, ry);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - cx) / rx;
            const float dy = (static_cast<float>(y) + 0.5f - cy) / ry;
            // Approximate distance to the outline in pixels (negative inside).
            const float d = (std::sqrt(dx * dx + dy * dy) - 1.0f) * scale;
            float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (thickness > 0.0f) {
                coverage = std::min(coverage, std::clamp(d + thickness + 0.5f, 0.0f, 1.0f));
            }
            cv.blend(x, y, c, coverage);
        }
    }
}

// A rounded rectangle blended over the canvas.
void paintRounded(Canvas& cv, float x0, float y0, float x1, float y1, float radius, Rgba c) {
    const float w = x1 - x0, h = y1 - y0;
    if (w < 1.0f || h < 1.0f) {
        return;
    }
    radius = std::min({radius, w / 2.0f, h / 2.0f});
    for (int y = std::max(0, static_cast<int>(y0)); y < std::min(cv.height(), static_cast<int>(y1 + 1.0f));
         ++y) {
        for (int x = std::max(0, static_cast<int>(x0)); x < std::min(cv.width(), static_cast<int>(x1 + 1.0f));
             ++x) {
            const float d = roundedDistance(static_cast<float>(x) + 0.5f - x0,
                                            static_cast<float>(y) + 0.5f - y0, w, h, radius) -
                            radius;
            cv.blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
    }
}

// A pair of eyes: white, a dark pupil, centred on (cx, cy), eyes `apart`
// pixels between centres.
void paintEyes(Canvas& cv, float cx, float cy, float apart, float size) {
    for (const float side : {-1.0f, 1.0f}) {
        const float ex = cx + side * apart / 2.0f;
        paintEllipse(cv, ex, cy, size, size * 0.75f, Rgba{40, 30, 30, 255});
        paintEllipse(cv, ex, cy, size * 0.8f, size * 0.58f, kWhite);
        paintEllipse(cv, ex, cy, size * 0.42f, size * 0.42f, Rgba{45, 35, 40, 255});
    }
}

// A character: a head with eyes and a mouth above a body, in the skin
// colour with a dark outline. Wide, low pictures (a face part) are a rounded
// band with eyes.
void paintFigure(Canvas& cv, Rgba skin) {
    const float w = static_cast<float>(cv.width());
    const float h = static_cast<float>(cv.height());
    const Rgba outline = mix(skin, kBlack, 0.6f);
    const float line = std::max(2.0f, std::min(w, h) / 60.0f);
    if (w > 1.6f * h) {
        paintBox(cv, skin, outline, static_cast<int>(line), h * 0.45f);
        paintEyes(cv, w / 2.0f, h / 2.0f, w * 0.4f, std::min(h * 0.3f, w * 0.12f));
        return;
    }
    clearCanvas(cv);
    const float headR = std::min(w * 0.34f, h * 0.22f);
    const float headY = headR + line;
    const Rgba clothes = mix(skin, Rgba{120, 90, 170, 255}, 0.45f);
    // The body: shoulders from just under the chin to the foot of the picture.
    const float top = headY + headR * 0.8f;
    paintRounded(cv, w * 0.14f - line, top - line, w * 0.86f + line, h, w * 0.16f, outline);
    paintRounded(cv, w * 0.14f, top, w * 0.86f, h - line, w * 0.16f - line, clothes);
    paintEllipse(cv, w / 2.0f, headY, headR + line, headR + line, outline);
    paintEllipse(cv, w / 2.0f, headY, headR, headR, skin);
    paintEyes(cv, w / 2.0f, headY - headR * 0.12f, headR * 0.8f, headR * 0.2f);
    paintEllipse(cv, w / 2.0f, headY + headR * 0.45f, headR * 0.3f, headR * 0.1f, Rgba{170, 60, 70, 255});
}

// A worn item in its own colour at its own place: a pair of ovals for wide
// bands (lenses, lashes, shadow, blush, brows, earrings), a ring for large
// ones that would hide the face (hair, tails), else an oval.
void paintWorn(Canvas& cv, Rgba c) {
    clearCanvas(cv);
    const float w = static_cast<float>(cv.width());
    const float h = static_cast<float>(cv.height());
    const Rgba edge = mix(c, kBlack, 0.5f);
    const float line = std::clamp(std::min(w, h) / 25.0f, 1.5f, 4.0f);
    // An outlined oval (or ring): the dark outline, then the item's colour
    // inside it (a ring's outline is as wide as the ring and both its edges).
    auto oval = [&](float cx, float cy, float rx, float ry, float thickness) {
        paintEllipse(cv, cx, cy, rx, ry, edge, thickness > 0.0f ? thickness + 2.0f * line : 0.0f);
        paintEllipse(cv, cx, cy, rx - line, ry - line, c, thickness);
    };
    if (w >= 2.5f * h) {
        for (const float cx : {w * 0.25f, w * 0.75f}) {
            oval(cx, h / 2.0f, w * 0.2f, h * 0.45f, 0.0f);
        }
    } else if (std::min(w, h) >= 250.0f) {
        oval(w / 2.0f, h / 2.0f, w / 2.0f - 1.0f, h / 2.0f - 1.0f, std::min(w, h) * 0.12f);
    } else {
        oval(w / 2.0f, h / 2.0f, w / 2.0f - 0.5f, h / 2.0f - 0.5f, 0.0f);
    }
}

// A thumbnail: a light card with a swatch of the item's colour in its upper
// part (the label goes below it).
void paintThumbnail(Canvas& cv, Rgba c) {
    const float w = static_cast<float>(cv.width());
    const float h = static_cast<float>(cv.height());
    const int border = std::max(2, static_cast<int>(std::min(w, h) / 30.0f));
    paintBox(cv, mix(c, kWhite, 0.8f), mix(c, kBlack, 0.35f), border, std::min(w, h) * 0.15f);
    const float r = std::min(w * 0.3f, h * 0.27f);
    paintEllipse(cv, w / 2.0f, h * 0.36f, r + 1.5f, r + 1.5f, mix(c, kBlack, 0.4f));
    paintEllipse(cv, w / 2.0f, h * 0.36f, r, r, c);
}

// A button: bright, a thick border and a glossy upper half.
void paintButton(Canvas& cv, Rgba base) {
    const float w = static_cast<float>(cv.width());
    const float h = static_cast<float>(cv.height());
    const float shortSide = std::min(w, h);
    const int border = std::max(4, static_cast<int>(shortSide / 9.0f));
    paintBox(cv, mix(base, kWhite, 0.35f), mix(base, kBlack, 0.55f), border, shortSide * 0.15f);
    const float b = static_cast<float>(border);
    paintRounded(cv, b + 2.0f, b + 2.0f, w - b - 2.0f, h * 0.42f, shortSide * 0.1f, Rgba{255, 255, 255, 70});
}

} // namespace

PlaceholderStyle placeholderStyle(std::string_view kind) {
    static constexpr std::pair<std::string_view, PlaceholderStyle> kStyles[] = {
        {"background", PlaceholderStyle::Flat}, {"character", PlaceholderStyle::Figure},
        {"button", PlaceholderStyle::Button},   {"item", PlaceholderStyle::Thumbnail},
        {"worn", PlaceholderStyle::Worn},       {"decoration", PlaceholderStyle::Soft},
        {"effect", PlaceholderStyle::Soft},     {"marker", PlaceholderStyle::Disc},
        {"panel", PlaceholderStyle::Panel},     {"tool", PlaceholderStyle::Panel},
    };
    for (const auto& [name, style] : kStyles) {
        if (kind == name) {
            return style;
        }
    }
    return PlaceholderStyle::Plain;
}

bool placeholderLabelled(std::string_view kind) {
    return kind == "button" || kind == "item" || kind == "tool" || kind == "text" || kind == "worn";
}

std::string placeholderLabel(const Texture& picture) {
    if (!picture.caption.empty()) {
        return picture.caption;
    }
    const auto dot = picture.file.rfind('.');
    return dot == std::string::npos || dot == 0 ? picture.file : picture.file.substr(0, dot);
}

std::optional<Image> makePlaceholder(const Texture& picture, int maxSide) {
    float w = picture.size.width;
    float h = picture.size.height;
    if (!(w >= 1.0f && h >= 1.0f)) {
        return std::nullopt;
    }
    const float reduce = std::min(1.0f, static_cast<float>(std::max(maxSide, 1)) / std::max(w, h));
    const int iw = std::max(1, static_cast<int>(std::lround(w * reduce)));
    const int ih = std::max(1, static_cast<int>(std::lround(h * reduce)));
    Image image(iw, ih);
    const Color4B pc = picture.placeholderColor;
    const Rgba base{pc.r, pc.g, pc.b, pc.a};
    const float shortSide = static_cast<float>(std::min(iw, ih));
    Canvas cv(image);
    switch (placeholderStyle(picture.kind)) {
    case PlaceholderStyle::Flat:
        paintBox(cv, base, mix(base, kBlack, 0.35f), 2, 0.0f);
        break;
    case PlaceholderStyle::Figure:
        paintFigure(cv, base);
        break;
    case PlaceholderStyle::Button:
        paintButton(cv, base);
        break;
    case PlaceholderStyle::Thumbnail:
        paintThumbnail(cv, base);
        break;
    case PlaceholderStyle::Worn:
        paintWorn(cv, base);
        break;
    case PlaceholderStyle::Soft: {
        clearCanvas(cv);
        Rgba fill = base;
        fill.a = picture.kind == "effect" ? 150 : 255;
        paintRounded(cv, 0.0f, 0.0f, static_cast<float>(iw), static_cast<float>(ih), shortSide * 0.5f,
                     mix(base, kBlack, 0.3f));
        paintRounded(cv, 2.0f, 2.0f, static_cast<float>(iw) - 2.0f, static_cast<float>(ih) - 2.0f,
                     shortSide * 0.5f - 2.0f, fill);
        break;
    }
    case PlaceholderStyle::Disc:
        clearCanvas(cv);
        paintEllipse(cv, iw / 2.0f, ih / 2.0f, iw / 2.0f, ih / 2.0f, mix(base, kBlack, 0.45f));
        paintEllipse(cv, iw / 2.0f, ih / 2.0f, iw / 2.0f - 3.0f, ih / 2.0f - 3.0f, base);
        break;
    case PlaceholderStyle::Panel:
        paintBox(cv, base, mix(base, kBlack, 0.45f), std::max(2, static_cast<int>(shortSide / 40.0f)),
                 shortSide * 0.08f);
        break;
    case PlaceholderStyle::Plain:
        paintBox(cv, base, mix(base, kBlack, 0.45f), std::max(2, static_cast<int>(shortSide / 60.0f)), 0.0f);
        break;
    }
    return image;
}

Image particleDot() {
    constexpr int kSide = 64;
    Image image(kSide, kSide);
    Canvas cv(image);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kSide * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSide * 2.0f - 1.0f;
            const float r = std::min(1.0f, std::hypot(dx, dy));
            const float a = (1.0f - r) * (1.0f - r);
            cv.put(x, y, Rgba{255, 255, 255, static_cast<int>(std::lround(a * 255.0f))});
        }
    }
    return image;
}

} // namespace eng
