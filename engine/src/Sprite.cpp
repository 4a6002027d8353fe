/*
 * Builds sprites that borrow their textures from the shared TextureCache, whose entries must
 * outlive them.
 */
#include "engine/Sprite.h"

namespace eng {

std::unique_ptr<Sprite> Sprite::create(const std::string& file) {
    auto s = std::make_unique<Sprite>();
    s->setAnchorPoint({0.5f, 0.5f});
    s->setDisplayPicture(file);
    return s;
}

std::unique_ptr<Sprite> Sprite::create() {
    auto s = std::make_unique<Sprite>();
    s->setAnchorPoint({0.5f, 0.5f});
    return s;
}

std::string Sprite::pictureName() const {
    return texture_ ? texture_->file : std::string();
}

// Swaps the texture alone; the rectangle and content size keep their earlier values.
void Sprite::setTexture(const std::string& file) {
    texture_ = TextureCache::get().texture(file);
}

// The cache returns an entry even for a picture it cannot find, so texture_ needs no null check.
void Sprite::setDisplayPicture(const std::string& file) {
    texture_ = TextureCache::get().texture(file);
    textureRect_ = Rect{0.0f, 0.0f, texture_->size.width, texture_->size.height};
    setContentSize(texture_->size);
}

} // namespace eng
