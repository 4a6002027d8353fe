/*
 * Screen-sized containers and a filled rectangle, built through create() functions that hand
 * ownership to the caller; default sizes are read from the director once, at construction.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

namespace eng {

Layer::Layer() {
    // The position then names the lower-left corner, while scaling and turning still pivot on the
    // middle set next.
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(director().visibleSize());
}

std::unique_ptr<Layer> Layer::create() {
    return std::make_unique<Layer>();
}

LayerColor::LayerColor(Color4B color, Size size) : fill_(color) {
    setContentSize(size);
    setOpacity(color.a);
    setColor({color.r, color.g, color.b});
}

std::unique_ptr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
    return std::make_unique<LayerColor>(color, Size{width, height});
}

std::unique_ptr<LayerColor> LayerColor::create(Color4B color) {
    return std::make_unique<LayerColor>(color, director().visibleSize());
}

Scene::Scene() {
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(director().visibleSize());
}

std::unique_ptr<Scene> Scene::create() {
    return std::make_unique<Scene>();
}

} // namespace eng
