// A node that shows one picture.
#pragma once

#include "engine/Node.h"
#include "engine/Texture.h"

#include <memory>
#include <string>

namespace eng {

class Sprite : public Node {
  public:
    // Anchor (0.5, 0.5); content size and texture rectangle are those of the
    // picture. A picture that is neither a file nor in the manifest gives
    // size 0 and one warning line.
    static std::unique_ptr<Sprite> create(const std::string& file);
    // A sprite without a picture.
    static std::unique_ptr<Sprite> create();

    const char* typeName() const override { return "Sprite"; }
    std::string pictureName() const override;
    void draw(Painter& painter, const Transform& world) const override;

    // Texture swap: replaces only the texture. Size and texture rectangle stay
    // those of the picture the sprite was created with.
    void setTexture(const std::string& file);
    // Shows file's whole picture, size included (frame animations use it).
    void setDisplayPicture(const std::string& file);

    const Texture* texture() const { return texture_; }
    // Part of the texture drawn, in texture pixels.
    Rect textureRect() const { return textureRect_; }

  private:
    const Texture* texture_ = nullptr;
    Rect textureRect_;
};

} // namespace eng
