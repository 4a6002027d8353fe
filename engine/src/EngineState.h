// The engine's state: everything the accessors (director(), audio(),
// settings(), host::vm() and the natives, log and trace, the random source,
// the texture cache and asset folders, the language, the application) reach,
// in one object. The engine's own, not for game code, which reads it through
// the public accessors.
//
// A runtime owns one (Runtime.cpp): made, it is a fresh process's state with
// what the runtime's description installs; destroyed, it is the runtime's
// teardown. Outside any runtime there is no state: an accessor called then
// throws std::logic_error saying so (a program, or a test, makes a runtime
// first). Two channels work without one, for code that runs before or
// beside a runtime (a library's load hook, a host's thread): the log writes
// to standard error, and a host's call back finds no native. So a runtime always starts from a fresh process's state, nothing
// it did stays, and nothing runs on a state no one made.
//
// A new piece of engine state is a new member here, placed by what it needs
// while it goes: members are destroyed in the reverse of their order below.
#pragma once

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "engine/Texture.h"
#include "engine/Trace.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace eng {

// The trace channel: the sink is called outside the lock, through a shared
// copy, so that a slow sink never blocks install() and a sink replaced
// during an emit stays alive until that emit returns (Trace.cpp).
struct TraceChannel {
    // Empty: events go nowhere.
    void install(trace::Sink sink);

    std::mutex mutex;
    std::shared_ptr<const trace::Sink> sink;
    std::atomic<bool> hasSink{false};
};

// The natives the host may call back, by name (Host.cpp). Kept behind shared
// pointers and called outside the lock: the host calls them on its own
// thread, and a native that takes long (or registers another one) must not
// block or deadlock the registry.
struct NativeRegistry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const host::NativeFn>, std::less<>> natives;
};

// The one random source (Random.cpp). Locked, so that a draw from any thread
// is safe; the game draws on the main loop thread only, and an uncontended
// lock costs next to nothing there.
struct RandomSource {
    explicit RandomSource(std::uint32_t seed) : generator(seed) {}
    std::mutex mutex;
    std::mt19937 generator;
};

struct EngineState {
    // A fresh process's state with what def describes of the platform: the
    // log sink, the host, the renderer, the audio backend, the random seed,
    // the asset folders and the language (the audio backend is taken). The
    // store's file, the trace sink and the application are the runtime's to
    // install once this state is the one in use (Runtime.cpp says in which
    // order). Reaches no other state while it is made.
    explicit EngineState(RuntimeDef& def);
    // The teardown: what the game flushed is made durable while the
    // program's log can still report a failure; the sinks are let go (the
    // end is not part of what a program records); the scene ends while
    // everything its nodes may touch still exists; then the members go,
    // last to first: the application, the director, the audio backend, the
    // textures and asset folders, the host, the store (closed), the rest.
    // Runs while this is the state in use, so that whatever the members do
    // as they go reaches this state.
    ~EngineState();
    EngineState(const EngineState&) = delete;
    EngineState& operator=(const EngineState&) = delete;

    // Read from any thread: every member up to `hostVM` is atomic, locked or
    // thread-safe itself.
    // Null: standard error. Not owned.
    std::atomic<log::Sink*> logSink;
    TraceChannel trace;
    NativeRegistry natives;
    RandomSource random;
    SettingsStore store;
    // Null: a host without classes. Not owned.
    std::atomic<host::HostVM*> hostVM;

    // The main loop thread's.
    std::vector<std::filesystem::path> searchPaths;
    // After the asset folders (a cache holds what they gave), before the
    // director: sprites hold plain pointers to their textures.
    TextureCache textures;
    // Particle systems are seeded by their creation order.
    std::atomic<std::uint64_t> particleSystemsMade{0};
    ContextAttributes contextAttributes;
    std::string language;
    Audio audio;
    Director director;
    // The application object that made itself known last (Application's
    // constructor), read from any thread (the host's callbacks reach the
    // game through it); and the one the runtime made and owns, which goes
    // first, before anything it may call.
    std::atomic<Application*> application{nullptr};
    std::unique_ptr<Application> ownApplication;
};

namespace detail {
// The state in use: the runtime's while one lives, null otherwise.
extern std::atomic<EngineState*> current;
// Throws std::logic_error, naming the runtime the caller lacks.
[[noreturn]] void noRuntime();
} // namespace detail

// The state in use. One load on the path every accessor takes. Outside any
// runtime there is none: that is an error (std::logic_error), as the game's
// state is outside an application.
inline EngineState& state() {
    EngineState* s = detail::current.load(std::memory_order_acquire);
    if (!s) [[unlikely]] {
        detail::noRuntime();
    }
    return *s;
}

namespace host {
// The handover between a runtime's end and the host's threads (Host.cpp):
// from closeCallbacks() until reopenCallbacks(), a native the host calls
// back is not found; closeCallbacks() returns when the natives running at
// that moment (other than those the calling thread is inside) have returned.
void closeCallbacks();
void reopenCallbacks();
} // namespace host

namespace app {
// The two-letter language part of codes such as "de_DE.UTF-8".
std::string languagePart(std::string code);
} // namespace app

} // namespace eng
