// The engine's runtime: the owner of the engine's state.
//
// A program describes what to install in a RuntimeDef (backends, sinks, the
// store file, the random seed, the asset folders, the application) and
// creates one Runtime from it; the accessors the game uses (director(),
// audio(), settings(), ...) then read what it installed. The runtime holds
// the whole of the engine's state in one object made from that description:
// the scene, the application, the backends and sinks, the store, the texture
// cache and the asset folders, the registered natives, the random generator,
// the language, the context attributes and the particle systems' creation
// count. Made, that state is a fresh process's; when the runtime goes it goes
// with it (the scene ends, the application is destroyed, the store is
// closed), and no state is in use until the next runtime. So two runtimes
// one after the other behave like two processes. Outside any runtime the
// accessors throw std::logic_error: there is no engine state to reach (the
// log writes to standard error, and a host's call back finds no native).
//
// Only one runtime lives at a time. Backends and sinks are not owned (the
// audio backend is): the program keeps them alive for the runtime's life,
// that is, declares them before it.
#pragma once

#include "engine/Audio.h"
#include "engine/Texture.h"
#include "engine/Trace.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Application;
class Renderer;
struct EngineState;

namespace host {
class HostVM;
}
namespace log {
class Sink;
}

using ApplicationFactory = std::function<std::unique_ptr<Application>()>;

// Every field defaults to what a fresh process has.
struct RuntimeDef {
    // Drawing; null: a renderer that draws nothing.
    Renderer* renderer = nullptr;
    // Sound; null: a backend that plays nothing.
    std::unique_ptr<AudioBackend> audio{};
    // The platform host; null: a host without classes, every lookup fails.
    host::HostVM* host = nullptr;
    // The log channels; null: standard error.
    log::Sink* log = nullptr;
    // Observable events; empty: they go nowhere.
    trace::Sink trace{};
    // The settings store's file; empty: the store stays in memory.
    std::filesystem::path settingsPath{};
    // Whether the user named that path (a command line's --store) rather
    // than the program (its own files folder): what is not a store there is
    // refused, not kept aside as a damaged store (Settings.h).
    bool settingsPathGiven = false;
    // The store must be one the program can save to: a path that is not a
    // store's (Settings.h: refused) makes the runtime throw, naming it, and so
    // does a store file that does not exist yet and cannot be made there
    // (checked without writing it: the launch's flushes, until the first
    // frame, reach the disk together in its first write, as a frame's do).
    bool createSettingsFile = false;
    std::uint32_t randomSeed = 1;
    // Asset folders, searched in order; the app says where its assets are.
    std::vector<std::filesystem::path> assetSearchPaths{};
    // What all pictures decoded from files may take at once (Painter.h);
    // pictures past it are drawn as small placeholders.
    std::uint64_t decodedPictureBudgetBytes = assets::kDecodedPictureBudgetBytes;
    // The device language ("de_DE.UTF-8" keeps "de").
    std::string languageCode = "en";
    // Made last, when everything else is installed; may be empty (then
    // startApplication makes it later).
    ApplicationFactory application{};
};

class Runtime {
  public:
    // Installs what def describes. Throws std::logic_error while another
    // runtime lives, std::runtime_error when the store cannot be created;
    // then nothing stays installed.
    explicit Runtime(RuntimeDef def);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The application, or null before one is made.
    Application* application() const;
    // Makes the application when there is none yet; returns the one there is.
    Application& startApplication(const ApplicationFactory& make);

  private:
    // Ends the state: the host's callbacks are closed while it goes.
    void end() noexcept;

    std::unique_ptr<EngineState> state_;
};

} // namespace eng
