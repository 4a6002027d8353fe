// What the engine's benchmarks start from: a runtime, and a fresh director
// running a scene with one layer.
#pragma once

#include <engine/Director.h>
#include <engine/Layer.h>
#include <engine/Runtime.h>

namespace bench {

// The engine's state is a runtime's: a benchmark program makes one the first
// time it asks, and keeps it for the rest of its run.
inline void keepRuntime() {
    static const eng::Runtime runtime{eng::RuntimeDef{}};
}

inline eng::Layer* freshScene() {
    keepRuntime();
    eng::director().reset();
    auto scene = eng::Scene::create();
    auto* layer = scene->addChild(eng::Layer::create());
    eng::director().runWithScene(std::move(scene));
    return layer;
}

} // namespace bench
