#include "sdl/Pictures.h"

#include "engine/Log.h"
#include "sdl/Text.h"

#include <SDL_image.h>
#include <algorithm>
#include <cmath>

namespace eng::sdl {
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

// Pictures are made in ARGB8888, the layout the renderers' fast copy and
// blend paths expect.
constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_ARGB8888;

// Writes straight into a 32-bit surface.
class Canvas {
  public:
    explicit Canvas(SDL_Surface* s) : s_(s) {}
    int width() const { return s_->w; }
    int height() const { return s_->h; }
    void put(int x, int y, Rgba c) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s_->pixels) +
                                              static_cast<std::ptrdiff_t>(y) * s_->pitch);
        row[x] = SDL_MapRGBA(s_->format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g),
                             static_cast<Uint8>(c.b), static_cast<Uint8>(c.a));
    }

  private:
    SDL_Surface* s_;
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

int luminance(Rgba c) {
    return (c.r * 299 + c.g * 587 + c.b * 114) / 1000;
}

void paintLabel(SDL_Surface* target, const std::string& text, Rgba fill, int inset, Fonts* fonts) {
    if (!fonts || !fonts->available()) {
        return;
    }
    const int aw = target->w - 2 * inset;
    const int ah = target->h - 2 * inset;
    if (aw < 14 || ah < 8) {
        return;
    }
    const SDL_Color ink = luminance(fill) > 140 ? SDL_Color{20, 20, 20, 255} : SDL_Color{250, 250, 250, 255};
    // Pictures are usually shown at about three quarters of their size:
    // below 11 points a label stops being readable.
    constexpr int kMinPoints = 11;
    int points =
        std::clamp(static_cast<int>(std::min(static_cast<float>(ah) / 2.5f, static_cast<float>(aw) / 7.0f)),
                   kMinPoints, 26);
    SurfacePtr label;
    for (;; points -= 2) {
        bool cut = false;
        label = fonts->renderLabel(text, points, ink, aw, &cut);
        if (!label || (!cut && label->w <= aw && label->h <= ah) || points <= kMinPoints) {
            break;
        }
    }
    if (!label) {
        return;
    }
    SDL_Rect clip{inset, inset, aw, ah};
    SDL_SetClipRect(target, &clip);
    SDL_Rect at{(target->w - label->w) / 2, (target->h - label->h) / 2, label->w, label->h};
    at.y = std::max(at.y, inset);
    SDL_SetSurfaceBlendMode(label.get(), SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(label.get(), nullptr, target, &at);
    SDL_SetClipRect(target, nullptr);
}

} // namespace

PlaceholderStyle placeholderStyle(std::string_view kind) {
    if (kind == "background") {
        return PlaceholderStyle::Flat;
    }
    if (kind == "character") {
        return PlaceholderStyle::Rounded;
    }
    if (kind == "button") {
        return PlaceholderStyle::Button;
    }
    if (kind == "item") {
        return PlaceholderStyle::Worn;
    }
    return PlaceholderStyle::Plain;
}

SurfacePtr makePlaceholder(const Texture& picture, Fonts* fonts) {
    float w = picture.size.width;
    float h = picture.size.height;
    if (!(w >= 1.0f && h >= 1.0f)) {
        return nullptr;
    }
    const float reduce = std::min(1.0f, static_cast<float>(kMaxPlaceholderSide) / std::max(w, h));
    const int iw = std::max(1, static_cast<int>(std::lround(w * reduce)));
    const int ih = std::max(1, static_cast<int>(std::lround(h * reduce)));
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, iw, ih, 32, kPictureFormat));
    if (!s) {
        return nullptr;
    }
    const Color4B pc = picture.placeholderColor;
    const Rgba base{pc.r, pc.g, pc.b, pc.a};
    const int shortSide = std::min(iw, ih);
    Canvas cv(s.get());
    Rgba fill = base;
    int border = 2;
    const auto style = placeholderStyle(picture.kind);
    SDL_LockSurface(s.get());
    switch (style) {
    case PlaceholderStyle::Flat:
        paintBox(cv, fill, mix(base, kBlack, 0.35f), 2, 0.0f);
        break;
    case PlaceholderStyle::Rounded:
        border = std::max(3, shortSide / 40);
        paintBox(cv, fill, mix(base, kBlack, 0.6f), border, static_cast<float>(shortSide) * 0.3f);
        break;
    case PlaceholderStyle::Button:
        fill = mix(base, kWhite, 0.35f);
        border = std::max(4, shortSide / 9);
        paintBox(cv, fill, mix(base, kBlack, 0.55f), border, static_cast<float>(shortSide) * 0.15f);
        break;
    case PlaceholderStyle::Plain:
        border = std::max(2, shortSide / 60);
        paintBox(cv, fill, mix(base, kBlack, 0.45f), border, 0.0f);
        break;
    case PlaceholderStyle::Worn:
        border = std::max(3, shortSide / 40);
        fill.a = 110;
        paintBox(cv, fill, mix(base, kBlack, 0.45f), border, static_cast<float>(shortSide) * 0.1f);
        break;
    }
    SDL_UnlockSurface(s.get());
    const int inset = border + (style == PlaceholderStyle::Rounded ? shortSide / 8 : 3);
    paintLabel(s.get(), picture.file, fill, inset, fonts);
    return s;
}

PictureCache::PictureCache(SDL_Renderer* renderer, Fonts* fonts) : renderer_(renderer), fonts_(fonts) {}

void PictureCache::clear() {
    cache_.clear();
    dot_.reset();
}

namespace {

// Opaque pictures (most backgrounds) are copied rather than blended, which
// the software renderer does several times faster.
bool opaque(SDL_Surface* s) {
    if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format)) {
        return true;
    }
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        return false;
    }
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row =
            static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            if (row[x * 4 + 3] != 255) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

SDL_Texture* PictureCache::keep(const std::string& key, SurfacePtr surface) {
    TexturePtr t;
    if (surface) {
        t.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
        if (t) {
            SDL_SetTextureBlendMode(t.get(),
                                    opaque(surface.get()) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            ++created_;
        } else {
            log::warn("cannot make a texture for %s: %s", key.c_str(), SDL_GetError());
        }
    }
    SDL_Texture* raw = t.get();
    cache_.insert_or_assign(key, std::move(t));
    return raw;
}

SDL_Texture* PictureCache::texture(const Texture& picture) {
    if (const auto it = cache_.find(picture.file); it != cache_.end()) {
        return it->second.get();
    }
    SurfacePtr surface;
    if (picture.path) {
        surface.reset(IMG_Load(picture.path->c_str()));
        if (surface && surface->format->format != kPictureFormat) {
            surface.reset(SDL_ConvertSurfaceFormat(surface.get(), kPictureFormat, 0));
        }
        if (!surface) {
            log::warn("picture %s cannot be decoded (%s): drawn as a placeholder", picture.path->c_str(),
                      IMG_GetError());
        }
    }
    if (!surface) {
        surface = makePlaceholder(picture, fonts_);
    }
    return keep(picture.file, std::move(surface));
}

SDL_Texture* PictureCache::particle(const std::string& file) {
    if (!file.empty()) {
        const std::string key = "particle:" + file;
        if (const auto it = cache_.find(key); it != cache_.end()) {
            if (it->second) {
                return it->second.get();
            }
        } else {
            SurfacePtr surface;
            if (const auto path = assets::fullPath(file)) {
                surface.reset(IMG_Load(path->c_str()));
            }
            if (SDL_Texture* t = keep(key, std::move(surface))) {
                return t;
            }
        }
    }
    if (!dot_) {
        constexpr int kSide = 64;
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, kPictureFormat));
        if (!s) {
            return nullptr;
        }
        SDL_LockSurface(s.get());
        Canvas cv(s.get());
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / kSide * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / kSide * 2.0f - 1.0f;
                const float r = std::min(1.0f, std::hypot(dx, dy));
                const float a = (1.0f - r) * (1.0f - r);
                cv.put(x, y, Rgba{255, 255, 255, static_cast<int>(std::lround(a * 255.0f))});
            }
        }
        SDL_UnlockSurface(s.get());
        dot_.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
        if (dot_) {
            SDL_SetTextureBlendMode(dot_.get(), SDL_BLENDMODE_BLEND);
        }
    }
    return dot_.get();
}

} // namespace eng::sdl
