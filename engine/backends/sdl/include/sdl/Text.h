// Text for placeholder labels and host overlays, through SDL_ttf.
//
// Text is a nicety: without a font file (or without SDL_ttf working) every
// call yields nothing and the caller draws no label.
#pragma once

#include "sdl/Handles.h"

#include <filesystem>
#include <map>
#include <string_view>

namespace eng::sdl {

class Fonts {
  public:
    // An empty or unreadable path gives a Fonts without text.
    explicit Fonts(std::filesystem::path path);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // $GF_FONT when set, else DejaVu Sans where Debian puts it.
    static std::filesystem::path defaultPath();

    bool available() const { return ready_; }
    // The font at a point size (kept open); null without a font.
    TTF_Font* at(int points);
    // Anti-aliased text, wrapped at wrapWidth pixels when it is above 0;
    // null without a font or for empty text.
    SurfacePtr render(std::string_view text, int points, SDL_Color color, int wrapWidth = 0);

    // A label: lines no wider than maxWidth, broken after '_', '-' or a space
    // where it can (inside a word only when a word alone is too wide; then
    // *cut is set), each line centred. Null without a font or for empty text.
    SurfacePtr renderLabel(std::string_view text, int points, SDL_Color color, int maxWidth,
                           bool* cut = nullptr);

  private:
    std::filesystem::path path_;
    bool ttfStarted_ = false;
    bool ready_ = false;
    std::map<int, FontPtr> sizes_;
};

} // namespace eng::sdl
