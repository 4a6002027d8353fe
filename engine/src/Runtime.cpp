#include "engine/Runtime.h"

#include "RuntimeState.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/Texture.h"

#include <atomic>
#include <stdexcept>

namespace eng {
namespace {

std::atomic<bool> alive{false};

} // namespace

// The log sink goes first, so that the store's warnings reach it; the store
// is opened before the trace sink, so that creating its file leaves no
// trace line; the application is made last, when all it may touch is there.
Runtime::Runtime(RuntimeDef def) {
    if (alive.exchange(true)) {
        throw std::logic_error("a second engine runtime while one is running");
    }
    try {
        restore(); // also what was changed outside any runtime
        log::setSink(def.log);
        if (!def.settingsPath.empty()) {
            settings().open(def.settingsPath);
            std::string reason;
            if (def.createSettingsFile && !settings().createFile(reason)) {
                throw std::runtime_error("cannot create the store " + def.settingsPath.string() + ": " +
                                         reason);
            }
        }
        // The launch, until the first frame, counts as a frame: its flushes
        // reach the disk together when the first frame begins.
        settings().beginBatch();
        trace::setSink(std::move(def.trace));
        seedRandom(def.randomSeed);
        Application::setLanguageCode(std::move(def.languageCode));
        assets::setSearchPaths(std::move(def.assetSearchPaths));
        audio().setBackend(std::move(def.audio));
        director().setRenderer(def.renderer);
        host::setVM(def.host);
        if (def.application) {
            startApplication(def.application);
        }
    } catch (...) {
        restore();
        alive.store(false);
        throw;
    }
}

Runtime::~Runtime() {
    restore();
    alive.store(false);
}

Application& Runtime::startApplication(const ApplicationFactory& make) {
    if (!app_) {
        app_ = make();
        if (!app_) {
            throw std::runtime_error("the game created no application object");
        }
    }
    return *app_;
}

// The sinks go first: ending the scene is not part of what the program
// records. Then the scene ends while everything its nodes may touch still
// exists, and the application goes before the backends it may call.
void Runtime::restore() {
    // What the game flushed is made durable first, while the program's log
    // can still report a failure.
    settings().commit();
    trace::setSink({});
    log::setSink(nullptr);
    director().reset();
    app_.reset();
    audio().setBackend(nullptr);
    audio().reset();
    host::setVM(nullptr);
    host::clearNatives();
    settings().close();
    assets::setSearchPaths({});
    TextureCache::get().reset();
    seedRandom(1);
    app::resetProcessState();
    particles::resetCreationCount();
}

} // namespace eng
