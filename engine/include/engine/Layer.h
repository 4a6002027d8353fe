// Layers and scenes: nodes whose origin sits at their position whatever their
// anchor, with the visible size as content size.
#pragma once

#include "engine/Node.h"

#include <memory>

namespace eng {

class Layer : public Node {
  public:
    Layer();
    static std::unique_ptr<Layer> create();
    const char* typeName() const override { return "Layer"; }
};

// A layer filled with one colour; transparent when the colour's alpha is 0.
class LayerColor : public Layer {
  public:
    LayerColor(Color4B color, Size size);
    static std::unique_ptr<LayerColor> create(Color4B color, float width, float height);
    static std::unique_ptr<LayerColor> create(Color4B color);
    const char* typeName() const override { return "LayerColor"; }
    void draw(Painter& painter, const Transform& world) const override;
    Color4B fillColor() const { return fill_; }
    void setFillColor(Color4B c) { fill_ = c; }

  private:
    Color4B fill_;
};

class Scene : public Node {
  public:
    Scene();
    static std::unique_ptr<Scene> create();
    const char* typeName() const override { return "Scene"; }

    // The name the scene-entered trace event shows (the game names the
    // screen the scene holds); empty: the scene's own name.
    void setTraceName(std::string name) { traceName_ = std::move(name); }
    const std::string& traceName() const { return traceName_.empty() ? name() : traceName_; }

  private:
    std::string traceName_;
};

} // namespace eng
