#include "engine/Runtime.h"

#include "EngineState.h"

#include <atomic>
#include <stdexcept>

namespace eng {
namespace {

// One runtime a process: the state it owns is the one every accessor reaches.
std::atomic<bool> alive{false};

} // namespace

// The state is made from def and put in use; then the store is opened (its
// warnings reach the runtime's log) before the trace sink is installed, so
// that creating its file leaves no trace line; the application is made last,
// when all it may touch is there.
Runtime::Runtime(RuntimeDef def) {
    if (alive.exchange(true)) {
        throw std::logic_error("a second engine runtime while one is running");
    }
    try {
        state_ = std::make_unique<EngineState>(def);
        detail::current.store(state_.get(), std::memory_order_release);
        if (!def.settingsPath.empty()) {
            state_->store.open(def.settingsPath, SettingsStore::kLockWait,
                               def.settingsPathGiven ? SettingsStore::PathFrom::User
                                                     : SettingsStore::PathFrom::Program);
            std::string reason;
            if (def.createSettingsFile && !state_->store.refused().empty()) {
                throw std::runtime_error(state_->store.refused());
            }
            if (def.createSettingsFile && !state_->store.canCreate(reason)) {
                throw std::runtime_error("cannot create the store " + def.settingsPath.string() + ": " +
                                         reason);
            }
        }
        // The launch, until the first frame, counts as a frame: its flushes
        // reach the disk together when the first frame begins.
        state_->store.beginBatch();
        state_->trace.install(std::move(def.trace));
        if (def.application) {
            startApplication(def.application);
        }
    } catch (...) {
        end();
        throw;
    }
}

Runtime::~Runtime() {
    end();
}

// No native may run on the state while it goes: the host's threads find
// none until no state is in use.
void Runtime::end() noexcept {
    if (state_) {
        host::closeCallbacks();
        state_.reset();
        detail::current.store(nullptr, std::memory_order_release);
        host::reopenCallbacks();
    }
    alive.store(false);
}

Application* Runtime::application() const {
    return state_->ownApplication.get();
}

Application& Runtime::startApplication(const ApplicationFactory& make) {
    std::unique_ptr<Application>& own = state_->ownApplication;
    if (!own) {
        own = make();
        if (!own) {
            throw std::runtime_error("the game created no application object");
        }
    }
    return *own;
}

} // namespace eng
