/*
 * Turns pictures and draw lists into SDL render calls. Pictures become ARGB8888 surfaces, then
 * textures stored under rising ids, and a frame's batches name those ids again when draw() runs.
 * Labels are rendered through the fonts onto a plate the first time they are measured or drawn,
 * then kept as textures by text, size and width. draw() clears, paints the batches in list order,
 * then the labels above them, and present() shows the result. Dropping the textures empties both
 * stores, so pictures must be created again while labels come back by themselves.
 */
#include "sdl/SdlRenderer.h"

#include "engine/Labels.h"
#include "sdl/Text.h"

#include <SDL_image.h>
#include <algorithm>
#include <cmath>

namespace eng::sdl {
namespace {

// Textures are made in ARGB8888, the layout the renderers' fast copy and
// blend paths expect.
constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_ARGB8888;

// The core's RGBA pixels in a surface of that format (an exact copy: 8-bit
// channels, straight alpha both).
SurfacePtr surfaceOf(const Image& image) {
    if (image.empty()) {
        return nullptr;
    }
    // A failed allocation or conversion gives null as well, so callers have one thing to test. The
    // source rows are tightly packed, hence width * 4 as their pitch, while the surface brings its
    // own.
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, kPictureFormat));
    if (s && SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                               image.width * 4, kPictureFormat, s->pixels, s->pitch) != 0) {
        s.reset();
    }
    return s;
}

// Opaque pictures (most backgrounds) are copied rather than blended, which
// the software renderer does several times faster.
bool opaque(SDL_Surface* s) {
    if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format)) {
        return true;
    }
    // Converting to RGBA32 puts alpha in the fourth byte on either byte order, so the scan below
    // can index bytes directly. If the conversion fails the picture counts as not opaque: blending
    // still draws it correctly, only more slowly.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        return false;
    }
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch, not by w * 4, because a surface may pad its rows.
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

SDL_BlendMode sdlBlend(Blend b) {
    switch (b) {
    case Blend::None:
        return SDL_BLENDMODE_NONE;
    case Blend::Add:
        return SDL_BLENDMODE_ADD;
    case Blend::Alpha:
        break;
    }
    // Alpha leaves the switch and lands here, as would a value outside the enum.
    return SDL_BLENDMODE_BLEND;
}

SDL_FPoint point(Vec2 p) {
    return {p.x, p.y};
}

SDL_Color colour(Color4B c) {
    return {c.r, c.g, c.b, c.a};
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Fonts* fonts) : renderer_(renderer), fonts_(fonts) {}

// With a box set, the view's size is the box's and not the window's, matching the viewport that
// draw() sets.
Size SdlRenderer::outputSize() const {
    if (box_) {
        return {static_cast<float>(box_->w), static_cast<float>(box_->h)};
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Both createTexture overloads end here. The surface is only needed until the texture exists and
// its opacity is known; it is freed on return, and error is written only on failure.
std::optional<TextureInfo> SdlRenderer::keep(SurfacePtr surface, std::string& error) {
    if (!surface) {
        error = SDL_GetError();
        return std::nullopt;
    }
    TexturePtr t(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!t) {
        error = SDL_GetError();
        return std::nullopt;
    }
    const bool solid = opaque(surface.get());
    SDL_SetTextureBlendMode(t.get(), solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // Ids only count up and are not handed out again, so an id held after its texture was
    // destroyed finds nothing instead of another picture.
    const TextureId id = nextId_++;
    textures_.emplace(id, std::move(t));
    return TextureInfo{id, surface->w, surface->h, solid};
}

std::optional<TextureInfo> SdlRenderer::createTexture(const Image& pixels, std::string& error) {
    return keep(surfaceOf(pixels), error);
}

std::optional<TextureInfo> SdlRenderer::createTexture(std::span<const std::uint8_t> encoded,
                                                      std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
    // The 1 makes IMG_Load_RW close the stream itself, whether or not decoding succeeds, so rw
    // must not be closed here.
    SurfacePtr surface(rw ? IMG_Load_RW(rw, 1) : nullptr);
    if (!surface) {
        error = IMG_GetError();
        return std::nullopt;
    }
    if (surface->format->format != kPictureFormat) {
        // If this conversion fails the surface becomes null, and keep() reports it with SDL's
        // error.
        surface.reset(SDL_ConvertSurfaceFormat(surface.get(), kPictureFormat, 0));
    }
    return keep(std::move(surface), error);
}

// Replaces the pixels under an existing id, so draw lists holding that id stay valid. The size
// must equal the texture's; an unknown id or another size returns false and changes nothing.
bool SdlRenderer::updateTexture(TextureId id, const Image& pixels) {
    const auto it = textures_.find(id);
    int w = 0, h = 0;
    if (it == textures_.end() || SDL_QueryTexture(it->second.get(), nullptr, nullptr, &w, &h) != 0 ||
        w != pixels.width || h != pixels.height) {
        return false;
    }
    const SurfacePtr s = surfaceOf(pixels);
    if (!s || SDL_UpdateTexture(it->second.get(), nullptr, s->pixels, s->pitch) != 0) {
        return false;
    }
    // The new pixels may differ from the old ones in opacity, so the mode is chosen again.
    SDL_SetTextureBlendMode(it->second.get(), pixels.opaque() ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return true;
}

void SdlRenderer::destroyTexture(TextureId id) {
    textures_.erase(id);
}

void SdlRenderer::dropTextures() {
    textures_.clear();
    labels_.clear();
    ++losses_;
}

// Finds or makes a label. The reference holds until labels_ is cleared, which a later call may do
// at the bound, so use it before asking for another label.
const SdlRenderer::Label& SdlRenderer::label(const LabelText& t) {
    std::string key(t.text);
    // For example "Cat" at 16 points and width 90 gives "Cat\n16\n90". The two numbers contain no
    // newline, so text that has some still cannot collide with another key.
    key += '\n' + std::to_string(t.points) + '\n' + std::to_string(t.maxWidth);
    auto it = labels_.find(key);
    if (it != labels_.end()) {
        return it->second;
    }
    // A bound on what odd sizes could pile up; labels are made again on demand.
    constexpr std::size_t kMaxLabels = 4096;
    if (labels_.size() >= kMaxLabels) {
        labels_.clear();
    }
    Label made;
    const Color4B ink = labels::kInk;
    if (SurfacePtr letters =
            fonts_ ? fonts_->renderLabel(t.text, t.points, colour(ink), t.maxWidth) : nullptr) {
        const Image plate = labels::plate(letters->w, letters->h, t.points);
        if (SurfacePtr onto = surfaceOf(plate)) {
            const int pad = labels::padding(t.points);
            SDL_SetSurfaceBlendMode(letters.get(), SDL_BLENDMODE_BLEND);
            // The plate is larger than the letters; a padding of 6 puts them 6 pixels in from the
            // left and 3 down.
            SDL_Rect to{pad, pad / 2, letters->w, letters->h};
            SDL_BlitSurface(letters.get(), nullptr, onto.get(), &to);
            made.texture.reset(SDL_CreateTextureFromSurface(renderer_, onto.get()));
            if (made.texture) {
                SDL_SetTextureBlendMode(made.texture.get(), SDL_BLENDMODE_BLEND);
                made.w = onto->w;
                made.h = onto->h;
            }
        }
    }
    // A label that could not be made is stored too, with no texture, so it is not attempted again
    // every frame; draw() skips it.
    return labels_.emplace(std::move(key), std::move(made)).first->second;
}

Size SdlRenderer::labelSize(const LabelText& text) {
    const Label& l = label(text);
    return {static_cast<float>(l.w), static_cast<float>(l.h)};
}

void SdlRenderer::draw(const DrawList& frame) {
    const Color4B bg = frame.background;
    // Without blending, a background with alpha below 255 replaces what is in the box instead of
    // mixing with the letterbox colour.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderSetViewport(renderer_, nullptr);
    if (box_) {
        // Clearing ignores the viewport: the letterbox first, then the view's
        // own background inside its box.
        SDL_SetRenderDrawColor(renderer_, kLetterbox.r, kLetterbox.g, kLetterbox.b, kLetterbox.a);
        SDL_RenderClear(renderer_);
        SDL_RenderSetViewport(renderer_, &*box_);
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
        SDL_RenderFillRect(renderer_, nullptr);
    } else {
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
        SDL_RenderClear(renderer_);
    }
    for (const DrawBatch& batch : frame.batches) {
        drawBatch(frame, batch);
    }
    for (const LabelRequest& r : frame.labels) {
        const Label& l = label(LabelText{r.text, r.points, r.maxWidth});
        if (!l.texture) {
            continue;
        }
        const SDL_FRect dst{r.box.origin.x, r.box.origin.y, r.box.size.width, r.box.size.height};
        // Requests with equal text share one texture, so the alpha is set before each copy.
        SDL_SetTextureAlphaMod(l.texture.get(), r.alpha);
        SDL_RenderCopyF(renderer_, l.texture.get(), nullptr, &dst);
    }
}

void SdlRenderer::drawBatch(const DrawList& frame, const DrawBatch& batch) {
    SDL_Texture* texture = nullptr;
    if (batch.texture != kNoTexture) {
        const auto it = textures_.find(batch.texture);
        if (it == textures_.end()) {
            return; // lost since the list was made
        }
        texture = it->second.get();
    }
    const SDL_BlendMode mode = sdlBlend(batch.blend);
    const auto quads = std::span(frame.quads).subspan(batch.first, batch.count);
    if (batch.rects) {
        for (const Quad& q : quads) {
            // Corners run bottom left, bottom right, top right, top left, so 0 and 2 are opposite.
            // With (10, 50) and (30, 20) the rectangle is x 10, y 20, width 20, height 30; min and
            // abs keep the size positive for mirrored quads, whose flip is worked out below.
            const Vec2 p0 = q.corners[0], p1 = q.corners[2];
            const SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::abs(p1.x - p0.x),
                                std::abs(p1.y - p0.y)};
            if (!texture) {
                SDL_SetRenderDrawBlendMode(renderer_, mode);
                SDL_SetRenderDrawColor(renderer_, q.color.r, q.color.g, q.color.b, q.color.a);
                SDL_RenderFillRectF(renderer_, &dst);
                continue;
            }
            SDL_SetTextureColorMod(texture, q.color.r, q.color.g, q.color.b);
            SDL_SetTextureAlphaMod(texture, q.color.a);
            SDL_SetTextureBlendMode(texture, mode);
            // Mirrored: the bottom right corner left of the bottom left one,
            // or the top below the bottom (y runs down).
            const int flip = (q.corners[1].x < q.corners[0].x ? SDL_FLIP_HORIZONTAL : 0) |
                             (q.corners[3].y > q.corners[0].y ? SDL_FLIP_VERTICAL : 0);
            if (flip == 0) {
                SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
            } else {
                SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, 0.0, nullptr,
                                  static_cast<SDL_RendererFlip>(flip));
            }
            // Modulation stays with the texture, so it goes back to neutral and this quad's tint
            // cannot leak into a later use.
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
        }
        return;
    }
    // Texture rows run top down; the corners start at the bottom left.
    static constexpr SDL_FPoint kUv[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    // Clearing keeps the capacity, so the two buffers are reused from batch to batch.
    vertices_.clear();
    indices_.clear();
    for (const Quad& q : quads) {
        const int base = static_cast<int>(vertices_.size());
        for (std::size_t k = 0; k < 4; ++k) {
            vertices_.push_back(SDL_Vertex{point(q.corners[k]), colour(q.color), kUv[k]});
        }
        // Two triangles share the diagonal from corner 0 to corner 2. The second quad has base 4
        // and adds 4, 5, 6, 4, 6, 7.
        for (const int k : {0, 1, 2, 0, 2, 3}) {
            indices_.push_back(base + k);
        }
    }
    if (texture) {
        SDL_SetTextureBlendMode(texture, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    // The whole batch goes out in one call, which is possible because its quads share one texture
    // and one blend mode.
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

void SdlRenderer::present() {
    SDL_RenderPresent(renderer_);
}

} // namespace eng::sdl
