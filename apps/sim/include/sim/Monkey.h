// Monkey sessions: a random session that its seed and options alone decide.
//
// Most touches aim at points inside the boxes of nodes that handle touches at
// that moment (enabled menu items, the pictures of screens that listen to the
// whole screen), read from the live scene graph; the rest are random taps,
// drags and glides, the back key, trips to the background, rewarded videos
// and waits. Every action is written as runner script lines, parsed and run
// by the ordinary script player, so the lines written are exactly what ran.
//
// After every frame the invariants are checked; at the first violation the
// session so far is written as a script that reproduces it. Where it aims is
// sim/MonkeyAim.h, what it checks sim/MonkeyInvariants.h; this is the
// session around them.
#pragma once

#include "sim/ScriptRunner.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <engine/Log.h>
#include <engine/Trace.h>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class TraceWriter;

// The kinds of action, in the order of MonkeyMix::weights.
enum class MonkeyAction { Aimed, Tap, Drag, Glide, Back, Background, Reward, Wait };
inline constexpr std::size_t kMonkeyActions = 8;

struct MonkeyMix {
    // Relative weights; their sum must be above 0.
    std::array<unsigned, kMonkeyActions> weights{70, 6, 5, 3, 4, 2, 2, 8};

    // "aimed", "tap", "drag", "glide", "back", "background", "reward", "wait".
    static std::string_view name(MonkeyAction a);
    // "KIND=W[,KIND=W...]": the kinds named get their weight, the others keep
    // the default one. Throws std::invalid_argument with the reason.
    static MonkeyMix parse(std::string_view text);
    // Every weight, in the form parse() takes.
    std::string text() const;
};

// The lengths a session may have, in simulated minutes: at least a few
// frames, at most a day (a longer soak is several sessions, scripts/soak), so
// that a session's reproduction stays a script the runner reads.
inline constexpr double kMinMonkeyMinutes = 0.001;
inline constexpr double kMaxMonkeyMinutes = 1440.0;

struct MonkeyOptions {
    std::uint32_t seed = 0;
    // Script time of the session (frames are 1/60 s).
    double minutes = 60.0;
    MonkeyMix mix;
    // Invariant bounds.
    std::size_t maxNodes = 20000;
    std::size_t maxMemoryMb = 0; // 0: the build's default (kDefaultMemoryMb)
    // The longest lock-out the game has; input may stay off this long, and
    // two frames more.
    double longestLockout = 1.0;
    // Host methods marked missing: the warnings of their lookups are
    // expected; every other engine warning is a fault.
    std::vector<std::string> missingHostMethods;
    // Where the reproduction goes when an invariant is broken.
    std::filesystem::path repro;
    // The runner's options that the replay needs, for the script's header.
    std::string replayOptions;
};

// The default memory bound: generous for a release build, larger under the
// sanitizers, whose shadow memory and quarantine count as resident.
std::size_t defaultMemoryBoundMb();

struct MonkeyResult {
    std::uint64_t frames = 0;         // frames the game ran
    std::uint64_t scriptFrames = 0;   // script time, in frames
    std::vector<std::string> screens; // in the order first reached
    std::size_t largestNodeCount = 0;
    std::size_t peakMemoryKb = 0;
    std::size_t middleMemoryKb = 0; // resident at half the session
    std::size_t endMemoryKb = 0;
    bool violated = false;
    std::string violation; // "input off for 75 frames, longer than ..."
    // Why the store could not keep what the session flushed; empty: kept.
    std::string storeNotKept;

    // One line for scripts/soak: "monkey: seed=S frames=F minutes=M ...
    // result=clean", frames those the game ran, minutes the script time
    // played (all that was asked for, unless an invariant broke first).
    std::string summaryLine(std::uint32_t seed) const;
};

// The process's resident memory in kB, 0 when it cannot be read.
std::size_t residentMemoryKb();

class Monkey {
  public:
    // hooks.reward reports a watched video (required); trace is the run's
    // trace (required), whose events the invariants watch; log gets the
    // log lines the monkey has looked at.
    Monkey(MonkeyOptions options, RunnerHooks hooks, TraceWriter& trace, eng::log::Sink& log);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // The sinks of the run's runtime (eng::RuntimeDef::log and ::trace): the
    // monkey watches what the game does from the launch on (a warning at
    // launch is a fault too). The monkey outlives the runtime.
    eng::log::Sink* logSink();
    eng::trace::Sink traceSink();

    // Plays the session; on a violation writes the reproduction first.
    // Throws std::runtime_error when the reproduction cannot be written.
    MonkeyResult run();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace sim
