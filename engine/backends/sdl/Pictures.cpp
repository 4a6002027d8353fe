/*
 * Turns picture and particle names into SDL textures, making each one on first use. A cache miss
 * decodes the file or, for pictures, draws a placeholder into a surface; keep() then uploads it,
 * picks its blend mode and stores the result, null included. Both kinds share one map, and
 * particles without a usable file fall back to a single shared dot. The cache owns every texture
 * it returns, so callers hold plain pointers that clear() invalidates.
 */
#include "sdl/Pictures.h"

#include "engine/Log.h"
#include "engine/Placeholder.h"
#include "sdl/Text.h"

#include <SDL_image.h>
#include <algorithm>
#include <cmath>

namespace eng::sdl {
namespace {

// Pictures are made in ARGB8888, the layout the renderers' fast copy and
// blend paths expect.
constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_ARGB8888;

// The core's RGBA pixels in a surface of the picture format (an exact copy:
// 8-bit channels, straight alpha both).
SurfacePtr surfaceOf(const Image& image) {
    if (image.empty()) {
        return nullptr;
    }
    // Source rows are tightly packed at four bytes a pixel, while SDL may pad the surface's rows,
    // hence the two separate pitches.
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, kPictureFormat));
    if (s && SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                               image.width * 4, kPictureFormat, s->pixels, s->pitch) != 0) {
        s.reset();
    }
    return s;
}

} // namespace

PictureCache::PictureCache(SDL_Renderer* renderer, Fonts* fonts) : renderer_(renderer), fonts_(fonts) {}

// Also forgets the null entries, so pictures that failed before are tried again; created_ is not
// reset and goes on counting.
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
    // In RGBA32 the alpha is byte 3 of each pixel on any byte order. If the conversion fails the
    // answer is false: blending shows an opaque picture correctly too, only slower.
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
    // Stored even when null, so a failed picture is not decoded again at each lookup. The raw
    // pointer is taken first because the move empties t.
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
    // Reached without a path as well as after a failed decode.
    if (!surface) {
        if (const std::optional<Image> placeholder = makePlaceholder(picture)) {
            surface = surfaceOf(*placeholder);
        }
    }
    return keep(picture.file, std::move(surface));
}

SDL_Texture* PictureCache::particle(const std::string& file) {
    if (!file.empty()) {
        // The prefix keeps a particle's entry, which may be null, apart from the entry texture()
        // keeps for the same file name.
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
    // Made on first need, outside the map and the created_ count; after a failure dot_ stays null
    // and the next call tries again.
    if (!dot_) {
        SurfacePtr s = surfaceOf(particleDot());
        if (!s) {
            return nullptr;
        }
        dot_.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
        if (dot_) {
            SDL_SetTextureBlendMode(dot_.get(), SDL_BLENDMODE_BLEND);
        }
    }
    return dot_.get();
}

} // namespace eng::sdl
