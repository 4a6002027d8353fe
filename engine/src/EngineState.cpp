#include "EngineState.h"

namespace eng {

namespace detail {

std::atomic<EngineState*> current{nullptr};

EngineState& processState() {
    // Never destroyed: code that runs at the process's exit (destructors of
    // static objects) may still reach it.
    static EngineState* const own = [] {
        RuntimeDef fresh;
        return new EngineState(fresh);
    }();
    // In use unless a runtime's state is (a runtime that just started).
    EngineState* expected = nullptr;
    if (current.compare_exchange_strong(expected, own, std::memory_order_acq_rel)) {
        return *own;
    }
    return *expected;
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
    director.reset();
}

} // namespace eng
