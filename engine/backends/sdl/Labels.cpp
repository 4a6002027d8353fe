/*
 * Draws text labels over a finished picture in one pass per frame. begin drops the last frame's
 * offers, offer and cover then follow the picture's own drawing order, and draw turns what is left
 * into textures, has them placed together and copies them to the renderer. Textures outlive the
 * frame in a cache, so an unchanged label is not rendered again.
 */
#include "sdl/Labels.h"

#include "sdl/Text.h"

#include <algorithm>
#include <cmath>

namespace eng::sdl {

void LabelOverlay::begin(int pointSize) {
    points_ = pointSize;
    offers_.clear();
}

void LabelOverlay::offer(const SDL_FRect& box, const std::string& text, LabelRole role, Uint8 alpha) {
    if (!text.empty()) {
        offers_.push_back(Offer{box, text, role, alpha});
    }
}

// Drops labels whose centre lies under something drawn later; labels offered after this call are
// untouched. With a cover of 100 by 100 at the origin, a 60 by 20 box at (60, 60) has its centre
// at (90, 70) and goes, while one at (80, 80) has it at (110, 90) and stays.
void LabelOverlay::cover(const SDL_FRect& box) {
    std::erase_if(offers_, [&box](const Offer& o) {
        const float cx = o.box.x + o.box.w / 2.0f, cy = o.box.y + o.box.h / 2.0f;
        return cx >= box.x && cx <= box.x + box.w && cy >= box.y && cy <= box.y + box.h;
    });
}

SDL_Texture* LabelOverlay::texture(const std::string& text, int points, int maxWidth, int* w, int* h) {
    // The two numbers come last, so a line break within the text cannot make two different labels
    // share a key.
    const std::string key = text + '\n' + std::to_string(points) + '\n' + std::to_string(maxWidth);
    auto it = made_.find(key);
    if (it == made_.end()) {
        // A bound on what odd sizes could pile up; labels are remade on demand.
        constexpr std::size_t kMaxLabels = 4096;
        if (made_.size() >= kMaxLabels) {
            made_.clear();
        }
        Made made;
        // If a step fails, the entry is stored without a texture, so the label is not tried again
        // each frame; draw skips it.
        if (SurfacePtr ink = fonts_->renderLabel(text, points, SDL_Color{255, 255, 255, 255}, maxWidth)) {
            const Image plate = labels::plate(ink->w, ink->h, points);
            SurfacePtr onto(
                SDL_CreateRGBSurfaceWithFormat(0, plate.width, plate.height, 32, SDL_PIXELFORMAT_ARGB8888));
            if (onto && SDL_ConvertPixels(plate.width, plate.height, SDL_PIXELFORMAT_RGBA32,
                                          plate.rgba.data(), plate.width * 4, SDL_PIXELFORMAT_ARGB8888,
                                          onto->pixels, onto->pitch) == 0) {
                const int pad = labels::padding(points);
                SDL_SetSurfaceBlendMode(ink.get(), SDL_BLENDMODE_BLEND);
                SDL_Rect to{pad, pad / 2, ink->w, ink->h};
                // Blended rather than copied, so the plate shows between and around the letters.
                SDL_BlitSurface(ink.get(), nullptr, onto.get(), &to);
                made.texture.reset(SDL_CreateTextureFromSurface(renderer_, onto.get()));
                if (made.texture) {
                    SDL_SetTextureBlendMode(made.texture.get(), SDL_BLENDMODE_BLEND);
                    made.w = onto->w;
                    made.h = onto->h;
                }
            }
        }
        it = made_.emplace(key, std::move(made)).first;
    }
    *w = it->second.w;
    *h = it->second.h;
    return it->second.texture.get();
}

void LabelOverlay::draw(SDL_FRect screen) {
    if (offers_.empty() || !fonts_ || !fonts_->available()) {
        return;
    }
    std::vector<LabelSpot> spots;
    std::vector<SDL_Texture*> textures;
    spots.reserve(offers_.size());
    for (const Offer& o : offers_) {
        // Labels wrap to their picture's width, but not narrower than a few letters.
        const float minWidth = static_cast<float>(points_) * 7.0f;
        // In steps of 16 pixels, so that a pulsing button reuses a few label textures.
        const float wrap = std::max(o.role == LabelRole::Worn ? minWidth * 1.6f : minWidth, o.box.w);
        // At 20 points the minimum is 140, or 224 for Worn. Boxes 195 and 200 wide both come to
        // 192 and share one texture.
        const int maxWidth = std::max(16, static_cast<int>(wrap) / 16 * 16);
        const int points = o.role == LabelRole::Title ? points_ * 3 / 2 : points_;
        int w = 0, h = 0;
        // Pushed even when null, because offers_, spots and textures are read by the same index
        // below.
        textures.push_back(texture(o.text, points, maxWidth, &w, &h));
        spots.push_back(LabelSpot{Rect{o.box.x, o.box.y, o.box.w, o.box.h}, static_cast<float>(w),
                                  static_cast<float>(h), o.role});
    }
    // Placement needs the sizes of all labels at once, hence the separate loops. A spot that comes
    // back empty is not drawn.
    const auto at = placeLabels(spots, Rect{screen.x, screen.y, screen.w, screen.h});
    for (std::size_t i = 0; i < at.size(); ++i) {
        if (!at[i] || !textures[i]) {
            continue;
        }
        const SDL_FRect dst{at[i]->x, at[i]->y, spots[i].width, spots[i].height};
        // Set before each copy, since offers with the same text and size share a texture but may
        // differ in alpha.
        SDL_SetTextureAlphaMod(textures[i], offers_[i].alpha);
        SDL_RenderCopyF(renderer_, textures[i], nullptr, &dst);
    }
}

} // namespace eng::sdl
