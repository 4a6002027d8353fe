// The pixels behind the engine's pictures.
//
// A real PNG found in the asset path is shown as it is. Any other picture is
// drawn as a placeholder from its manifest entry: a filled box in the
// manifest's colour with a border and the file name as a label, shaped by its
// kind so that backgrounds, characters and buttons tell apart at a glance.
// Textures are made once per file name and kept.
#pragma once

#include "engine/Texture.h"
#include "sdl/Handles.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace eng::sdl {

class Fonts;

enum class PlaceholderStyle {
    Flat,    // backgrounds: flat colour, thin border
    Rounded, // characters: rounded shape with a dark outline, clear corners
    Button,  // buttons: bright, thick border
    Plain,   // anything else: box with a medium border
    Worn,    // items worn on a character: see-through, so the character stays in view
};

PlaceholderStyle placeholderStyle(std::string_view kind);

// Largest side of a placeholder texture; bigger pictures are drawn from a
// reduced texture (they are stretched onto their quad anyway).
inline constexpr int kMaxPlaceholderSide = 2048;

// An RGBA surface for a picture without a file; null for a picture of size 0.
// fonts may be null (no label).
SurfacePtr makePlaceholder(const Texture& picture, Fonts* fonts);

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
