// The textures behind the engine's pictures.
//
// A real PNG found in the asset path is shown as it is. Any other picture is
// drawn as the core's placeholder (engine/Placeholder.h) from its manifest
// entry. Textures are made once per file name and kept.
#pragma once

#include "engine/Texture.h"
#include "sdl/Handles.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace eng::sdl {

class Fonts;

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
