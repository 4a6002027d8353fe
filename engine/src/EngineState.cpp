/*
 * Sets up the engine's state from a runtime's description, moving the folders, language code and
 * audio backend out of it, and takes it down in order.
 */
#include "EngineState.h"

#include <stdexcept>

namespace eng {

namespace detail {

std::atomic<EngineState*> current{nullptr};

void noRuntime() {
    throw std::logic_error("the engine's state is used while no eng::Runtime runs: make one first "
                           "(eng::Runtime runtime(std::move(def)); engine/include/engine/Runtime.h)");
}

} // namespace detail

EngineState::EngineState(RuntimeDef& def)
    : logSink(def.log), random(def.randomSeed), hostVM(def.host),
      searchPaths(std::move(def.assetSearchPaths)), language(app::languagePart(std::move(def.languageCode))),
      audio(std::move(def.audio)), director(def.renderer, def.decodedPictureBudgetBytes) {}

EngineState::~EngineState() {
    store.commit();
    trace.install({});
    logSink.store(nullptr, std::memory_order_release);
    // Called here because ownApplication, declared after director, would otherwise be destroyed
    // before the scene exits.
    director.reset();
}

} // namespace eng
