// What the engine's benchmarks start from: a fresh director running a scene
// with one layer.
#pragma once

#include <engine/Director.h>
#include <engine/Layer.h>

namespace bench {

inline eng::Layer* freshScene() {
    eng::director().reset();
    auto scene = eng::Scene::create();
    auto* layer = scene->addChild(eng::Layer::create());
    eng::director().runWithScene(std::move(scene));
    return layer;
}

} // namespace bench
