/*
 * Opens one font file at the sizes asked for and renders text to surfaces the caller owns. The
 * constructor checks the file and starts SDL_ttf; if either fails, at() gives null and the render
 * methods return null, so text is simply absent. renderLabel() wraps the text, renders each line
 * by itself and stacks the lines centred on a clear surface.
 */
#include "sdl/Text.h"

#include "engine/Labels.h"
#include "engine/Log.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace eng::sdl {

Fonts::Fonts(std::filesystem::path path) : path_(std::move(path)) {
    std::error_code ec;
    if (path_.empty() || !std::filesystem::is_regular_file(path_, ec)) {
        if (!path_.empty()) {
            log::warn("font %s not found: pictures get no labels", path_.c_str());
        }
        return;
    }
    if (TTF_Init() != 0) {
        log::warn("SDL_ttf unavailable (%s): pictures get no labels", TTF_GetError());
        return;
    }
    ttfStarted_ = true;
    // Open one size now so that a file that is not a font is known at once.
    ready_ = true;
    // ready_ has to be true already, since at() refuses to open anything without it.
    if (!at(16)) {
        log::warn("font %s cannot be opened (%s): pictures get no labels", path_.c_str(), TTF_GetError());
        ready_ = false;
    }
}

Fonts::~Fonts() {
    // The fonts must be closed before TTF_Quit() shuts the library down.
    sizes_.clear();
    if (ttfStarted_) {
        TTF_Quit();
    }
}

std::filesystem::path Fonts::defaultPath() {
    if (const char* env = std::getenv("GF_FONT"); env && *env) {
        return env;
    }
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

TTF_Font* Fonts::at(int points) {
    if (!ready_) {
        return nullptr;
    }
    // Sizes outside 4 to 200 share the entry at the limit: 300 is opened and stored as 200.
    points = std::clamp(points, 4, 200);
    auto it = sizes_.find(points);
    if (it == sizes_.end()) {
        FontPtr f(TTF_OpenFont(path_.c_str(), points));
        if (!f) {
            return nullptr;
        }
        it = sizes_.emplace(points, std::move(f)).first;
    }
    return it->second.get();
}

SurfacePtr Fonts::render(std::string_view text, int points, SDL_Color color, int wrapWidth) {
    TTF_Font* font = at(points);
    if (!font || text.empty()) {
        return nullptr;
    }
    // A string_view need not end in a null byte, which SDL_ttf relies on, so the text is copied.
    const std::string s(text);
    SDL_Surface* out =
        wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), color, static_cast<Uint32>(wrapWidth))
                      : TTF_RenderUTF8_Blended(font, s.c_str(), color);
    return SurfacePtr(out);
}

SurfacePtr Fonts::renderLabel(std::string_view text, int points, SDL_Color color, int maxWidth, bool* cut) {
    TTF_Font* font = at(points);
    if (!font || text.empty() || maxWidth <= 0) {
        return nullptr;
    }
    std::vector<SurfacePtr> rendered;
    int width = 0, height = 0;
    const int skip = TTF_FontLineSkip(font);
    const std::vector<std::string> lines = labels::wrap(
        text, maxWidth,
        [font](const std::string& s) {
            int w = 0, h = 0;
            // A line that cannot be measured counts as 0 wide, so wrapping carries on.
            return TTF_SizeUTF8(font, s.c_str(), &w, &h) == 0 ? w : 0;
        },
        cut);
    for (const std::string& line : lines) {
        SurfacePtr s(TTF_RenderUTF8_Blended(font, line.c_str(), color));
        if (!s) {
            return nullptr;
        }
        width = std::max(width, s->w);
        height += rendered.empty() ? s->h : skip;
        rendered.push_back(std::move(s));
    }
    if (rendered.empty()) {
        return nullptr;
    }
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) {
        return nullptr;
    }
    SDL_FillRect(out.get(), nullptr, SDL_MapRGBA(out->format, color.r, color.g, color.b, 0));
    int y = 0;
    for (const SurfacePtr& s : rendered) {
        // Centres the line: 60 wide in a label of 100 starts at x 20.
        SDL_Rect at{(width - s->w) / 2, y, s->w, s->h};
        // Blended: lines overlap by their descenders. The clear ground has the
        // ink's colour, so blending onto it keeps the edges' colour right.
        SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(s.get(), nullptr, out.get(), &at);
        y += skip;
    }
    return out;
}

} // namespace eng::sdl
