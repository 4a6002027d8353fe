// The pixels behind the engine's pictures.
//
// A real PNG found in the asset path is shown as it is. Any other picture is
// drawn as a placeholder from its manifest entry, in the manifest's colour
// and shaped by its kind so that a screen can be told without reading:
// characters as figures with a head and eyes, buttons bright and glossy,
// thumbnails as cards with a swatch, worn items as ovals or rings at their
// place. Placeholders carry no text: their labels are drawn upright over the
// frame by the scene renderer (see Labels.h), so a mirrored sprite does not
// mirror its label. Textures are made once per file name and kept.
#pragma once

#include "engine/Texture.h"
#include "sdl/Handles.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace eng::sdl {

class Fonts;

enum class PlaceholderStyle {
    Flat,      // backgrounds: flat colour, thin border
    Figure,    // characters: head with eyes above a body, clear corners
    Button,    // buttons: bright, thick border, glossy upper half
    Thumbnail, // item thumbnails: light card with a swatch of the item's colour
    Worn,      // worn items: ovals or a ring in the item's colour, the rest clear
    Soft,      // decorations and effects: a pill or oval
    Disc,      // markers: a disc
    Panel,     // panels and tools: rounded box
    Plain,     // anything else: box with a medium border
};

PlaceholderStyle placeholderStyle(std::string_view kind);

// Whether a placeholder of this kind gets a label: what a player looks at
// and taps (buttons, thumbnails, tools, text) and worn items.
bool placeholderLabelled(std::string_view kind);
// The label's text: the manifest's caption, else the file name without its
// extension.
std::string placeholderLabel(const Texture& picture);

// Largest side of a placeholder texture; bigger pictures are drawn from a
// reduced texture (they are stretched onto their quad anyway).
inline constexpr int kMaxPlaceholderSide = 2048;

// An RGBA surface for a picture without a file; null for a picture of size 0.
SurfacePtr makePlaceholder(const Texture& picture);

class PictureCache {
  public:
    PictureCache(SDL_Renderer* renderer, Fonts* fonts);
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The texture that shows picture; null when there is nothing to draw.
    SDL_Texture* texture(const Texture& picture);
    // A particle's picture: the real file of that name when there is one,
    // else a soft white dot (particles are tinted per vertex).
    SDL_Texture* particle(const std::string& file);

    // The fonts for labels; may be null or without a font.
    Fonts* fonts() const { return fonts_; }

    std::size_t size() const { return cache_.size(); }
    // Textures made so far (each file name once).
    int created() const { return created_; }
    void clear();

  private:
    SDL_Texture* keep(const std::string& key, SurfacePtr surface);

    SDL_Renderer* renderer_;
    Fonts* fonts_;
    // Null entries remember pictures that have nothing to draw.
    std::unordered_map<std::string, TexturePtr> cache_;
    TexturePtr dot_;
    int created_ = 0;
};

} // namespace eng::sdl
