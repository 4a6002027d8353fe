#include "sdl/Labels.h"

#include "sdl/Text.h"

#include <algorithm>
#include <cmath>

namespace eng::sdl {
namespace {

bool overlap(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Moves r inside screen where it fits (a label larger than the screen keeps its corner).
SDL_FRect clampInto(SDL_FRect r, const SDL_FRect& screen) {
    r.x = std::clamp(r.x, screen.x, std::max(screen.x, screen.x + screen.w - r.w));
    r.y = std::clamp(r.y, screen.y, std::max(screen.y, screen.y + screen.h - r.h));
    return r;
}

// A label's places, best first: where its role puts it, then, for a worn
// item, above, below, left and right of its picture.
std::vector<SDL_FRect> candidates(const LabelSpot& s) {
    const SDL_FRect& b = s.box;
    const float cx = b.x + b.w / 2.0f - s.width / 2.0f;
    const float cy = b.y + b.h / 2.0f - s.height / 2.0f;
    constexpr float kGap = 2.0f;
    switch (s.role) {
    case LabelRole::Control:
    case LabelRole::Title:
        return {{cx, cy, s.width, s.height}};
    case LabelRole::Thumbnail:
        return {{cx, std::max(b.y, b.y + b.h - s.height - kGap), s.width, s.height}};
    case LabelRole::Worn:
        break;
    }
    return {{cx, cy, s.width, s.height},
            {cx, b.y - s.height - kGap, s.width, s.height},
            {cx, b.y + b.h + kGap, s.width, s.height},
            {b.x - s.width - kGap, cy, s.width, s.height},
            {b.x + b.w + kGap, cy, s.width, s.height}};
}

} // namespace

std::vector<std::optional<SDL_FPoint>> placeLabels(const std::vector<LabelSpot>& spots, SDL_FRect screen) {
    std::vector<std::optional<SDL_FPoint>> at(spots.size());
    std::vector<SDL_FRect> taken;
    // Worn labels also keep off the pictures a player taps.
    std::vector<SDL_FRect> controls;
    for (const LabelSpot& s : spots) {
        if (s.role != LabelRole::Worn) {
            controls.push_back(s.box);
        }
    }
    auto place = [&](bool worn) {
        // Topmost (drawn last) first.
        for (std::size_t i = spots.size(); i-- > 0;) {
            const LabelSpot& s = spots[i];
            if ((s.role == LabelRole::Worn) != worn || !(s.width > 0.0f && s.height > 0.0f) ||
                !overlap(s.box, screen)) {
                continue;
            }
            for (const SDL_FRect& c : candidates(s)) {
                // The label of something tapped stays on its picture: where
                // that is cut by the screen's edge, the label is left out.
                const SDL_FRect r = worn ? clampInto(c, screen) : c;
                if (!worn && !(r.x >= screen.x && r.y >= screen.y && r.x + r.w <= screen.x + screen.w &&
                               r.y + r.h <= screen.y + screen.h)) {
                    break;
                }
                auto hits = [&r](const SDL_FRect& o) { return overlap(r, o); };
                if (std::any_of(taken.begin(), taken.end(), hits) ||
                    (worn && std::any_of(controls.begin(), controls.end(), hits))) {
                    continue;
                }
                taken.push_back(r);
                at[i] = SDL_FPoint{r.x, r.y};
                break;
            }
        }
    };
    place(false);
    place(true);
    return at;
}

void LabelOverlay::begin(int pointSize) {
    points_ = pointSize;
    offers_.clear();
}

void LabelOverlay::offer(const SDL_FRect& box, const std::string& text, LabelRole role, Uint8 alpha) {
    if (!text.empty()) {
        offers_.push_back(Offer{box, text, role, alpha});
    }
}

void LabelOverlay::cover(const SDL_FRect& box) {
    std::erase_if(offers_, [&box](const Offer& o) {
        const float cx = o.box.x + o.box.w / 2.0f, cy = o.box.y + o.box.h / 2.0f;
        return cx >= box.x && cx <= box.x + box.w && cy >= box.y && cy <= box.y + box.h;
    });
}

SDL_Texture* LabelOverlay::texture(const std::string& text, int points, int maxWidth, int* w, int* h) {
    const std::string key = text + '\n' + std::to_string(points) + '\n' + std::to_string(maxWidth);
    auto it = made_.find(key);
    if (it == made_.end()) {
        // A bound on what odd sizes could pile up; labels are remade on demand.
        constexpr std::size_t kMaxLabels = 4096;
        if (made_.size() >= kMaxLabels) {
            made_.clear();
        }
        Made made;
        if (SurfacePtr ink = fonts_->renderLabel(text, points, SDL_Color{255, 255, 255, 255}, maxWidth)) {
            // White text on a dark, see-through rounded plate: readable on any colour.
            const int pad = std::max(2, points / 4);
            SurfacePtr plate(SDL_CreateRGBSurfaceWithFormat(0, ink->w + 2 * pad, ink->h + pad, 32,
                                                            SDL_PIXELFORMAT_ARGB8888));
            if (plate) {
                const float r =
                    std::min(static_cast<float>(plate->h) / 2.0f, static_cast<float>(points) / 2.0f);
                SDL_LockSurface(plate.get());
                for (int y = 0; y < plate->h; ++y) {
                    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(plate->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * plate->pitch);
                    for (int x = 0; x < plate->w; ++x) {
                        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                        const float qx = std::clamp(px, r, static_cast<float>(plate->w) - r);
                        const float qy = std::clamp(py, r, static_cast<float>(plate->h) - r);
                        const float cover = std::clamp(r + 0.5f - std::hypot(px - qx, py - qy), 0.0f, 1.0f);
                        row[x] = SDL_MapRGBA(plate->format, 25, 20, 35,
                                             static_cast<Uint8>(std::lround(cover * 185.0f)));
                    }
                }
                SDL_UnlockSurface(plate.get());
                SDL_SetSurfaceBlendMode(ink.get(), SDL_BLENDMODE_BLEND);
                SDL_Rect to{pad, pad / 2, ink->w, ink->h};
                SDL_BlitSurface(ink.get(), nullptr, plate.get(), &to);
                made.texture.reset(SDL_CreateTextureFromSurface(renderer_, plate.get()));
                if (made.texture) {
                    SDL_SetTextureBlendMode(made.texture.get(), SDL_BLENDMODE_BLEND);
                    made.w = plate->w;
                    made.h = plate->h;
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
        const int maxWidth = std::max(16, static_cast<int>(wrap) / 16 * 16);
        const int points = o.role == LabelRole::Title ? points_ * 3 / 2 : points_;
        int w = 0, h = 0;
        textures.push_back(texture(o.text, points, maxWidth, &w, &h));
        spots.push_back(LabelSpot{o.box, static_cast<float>(w), static_cast<float>(h), o.role});
    }
    const auto at = placeLabels(spots, screen);
    for (std::size_t i = 0; i < at.size(); ++i) {
        if (!at[i] || !textures[i]) {
            continue;
        }
        const SDL_FRect dst{at[i]->x, at[i]->y, spots[i].width, spots[i].height};
        SDL_SetTextureAlphaMod(textures[i], offers_[i].alpha);
        SDL_RenderCopyF(renderer_, textures[i], nullptr, &dst);
    }
}

} // namespace eng::sdl
