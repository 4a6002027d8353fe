// The runtime: what it installs is there while it lives, every piece of
// engine state goes with it, and the next one starts from a fresh process's.
#include "engine/capture_sinks.h"
#include "headless/InProcessHost.h"

#include <atomic>
#include <condition_variable>
#include <engine/Application.h>
#include <engine/Audio.h>
#include <engine/Director.h>
#include <engine/Host.h>
#include <engine/ParticleSystem.h>
#include <engine/Random.h>
#include <engine/Runtime.h>
#include <engine/Settings.h>
#include <engine/Texture.h>
#include <engine/Trace.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Counts music and effect starts in an int that the test owns; pausing, stopping and volume
// changes leave the count alone. The runtime takes the backend by unique_ptr, so the test can't
// ask the object itself. It reads the int instead, which has to outlive the runtime.
class CountingAudio final : public eng::AudioBackend {
  public:
    explicit CountingAudio(int& calls) : calls_(calls) {}
    void playMusic(const std::string&, bool) override { ++calls_; }
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    void playEffect(const std::string&, bool) override { ++calls_; }
    void stopAllEffects() override {}
    void setEffectsVolume(float) override {}

  private:
    int& calls_;
};

// Smallest application that launches. The tests need it just to have a non-null
// Application::instance().
class TestApp final : public eng::Application {
  public:
    bool onLaunch() override { return true; }
    void onEnterBackground() override {}
    void onEnterForeground() override {}
};

// The variances make particle positions depend on the system's seed. With all of them at zero, two
// systems could end in the same places and the seed comparison would prove nothing.
eng::ParticleConfig spray() {
    eng::ParticleConfig c;
    c.maxParticles = 20;
    c.duration = -1.0f;
    c.lifespan = 1.0f;
    c.lifespanVariance = 0.5f;
    c.angleVariance = 180;
    c.speed = 100;
    c.speedVariance = 50;
    c.startSize = 10;
    return c;
}

// Where the particles of the n-th system made in a runtime are after a few
// frames: the systems' seeds follow their creation order.
std::vector<float> particlesOfSystem(int n) {
    // Makes n systems one after another and returns the positions of the last, as x, y pairs. For
    // n = 3 the first two are simulated and destroyed merely to move the creation count on; for n
    // = 0 the result is empty.
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
        eng::ParticleSystem ps(spray(), "spray.plist");
        for (int f = 0; f < 10; ++f) {
            ps.simulate(1.0f / 60.0f);
        }
        // Drops the previous system's positions, so that the result holds one system and can be
        // compared with another run's.
        out.clear();
        for (const eng::Particle& p : ps.particles()) {
            out.push_back(p.pos.x);
            out.push_back(p.pos.y);
        }
    }
    return out;
}

// Gives each test a folder with a one-line manifest. The process id keeps test processes running
// side by side apart; tests within one process reuse the same path, so TearDown has to empty it.
// Runtimes are locals of the test bodies and are gone by then.
class RuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("gf-runtime-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // The temporary stream closes at the end of the statement, so the manifest is complete
        // before a runtime can read it. The first number is the width, 10 here.
        std::ofstream(dir_ / "pictures.tsv") << "only-here.png\t10\t20\t#ff0000\n";
    }
    void TearDown() override {
        // With an error code, remove_all reports a failure instead of throwing, so a failed
        // cleanup doesn't fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

// One piece of engine state: what a run does to it, and whether a runtime
// sees it as a fresh process has it.
struct Piece {
    // An empty change means that the runtime's description already made the difference. Some fresh
    // checks act themselves: they draw numbers, play an effect or emit an event, so calling one
    // twice need not give the same answer.
    const char* name;
    std::function<void()> change;
    std::function<bool()> fresh;
};

// Three runtimes in turn: the first yields reference particles, the second gets a full description
// and has every piece changed, and the third must look untouched. The pieces are shared by the
// last two, so their lambdas capture locals that outlive both.
TEST_F(RuntimeTest, InstallsTheDescriptionAndARuntimeAfterItStartsFresh) {
    std::vector<float> freshParticles;
    {
        // Lives in its own block because a second runtime can't be made while this one exists.
        eng::Runtime first({});
        freshParticles = particlesOfSystem(1);
    }
    // A runtime given no seed is expected to draw like mt19937 seeded with 1. A braced list is
    // evaluated left to right, so the two draws are stored in the order they were made.
    std::mt19937 freshSource(1u);
    const std::vector<std::uint32_t> freshDraws{static_cast<std::uint32_t>(freshSource()),
                                                static_cast<std::uint32_t>(freshSource())};
    // The counter, host, log and trace are declared ahead of the runtimes that use them, so they
    // are destroyed later. They also stay readable once the second runtime has ended, which the
    // checks in the third depend on.
    int audioCalls = 0;
    eng::headless::InProcessHost host{eng::host::HostClass{}};
    enginetest::CapturedLog log;
    enginetest::CapturedTrace trace;
    // Sends a warning and sees whether this particular log grew. Comparing with the count just
    // before keeps earlier warnings from mattering. In the second runtime it returns true; in the
    // third, which is given no log, it must return false.
    const auto warningReachesTheFirstLog = [&] {
        const std::size_t before = log.warnings().size();
        eng::log::warn("a warning");
        return log.warnings().size() > before;
    };
    const auto eventReachesTheFirstTrace = [&] {
        const std::size_t before = trace.lines().size();
        eng::trace::emit("an-event");
        return trace.lines().size() > before;
    };
    // The audio record piece plays music and an effect before this runs, so the count may already
    // be above zero; what matters is whether this one effect raises it.
    const auto effectReachesTheFirstBackend = [&] {
        const int before = audioCalls;
        eng::audio().playEffect("b.mp3");
        return audioCalls > before;
    };
    // Reads the width from the manifest entry: 10 in the second runtime, 30 in the third.
    const auto onlyHereSize = [] { return eng::TextureCache::get().texture("only-here.png")->size.width; };
    const Piece pieces[] = {
        {"scene", [] { eng::director().runWithScene(eng::Scene::create()); },
         [] { return eng::director().runningScene() == nullptr; }},
        {"director",
         [] {
             // Moves the values the check below reads: design width from 768 to 100, interval from
             // 1/60 to 0.5, a view where there was none, a stepped frame, and animation switched
             // off.
             eng::director().setDesignResolution(100, 200, eng::ResolutionPolicy::ExactFit);
             eng::director().setAnimationInterval(0.5);
             eng::director().setView(eng::View::create("view"));
             eng::director().stepFrame(1.0 / 60.0);
             eng::director().stopAnimation();
         },
         [] {
             // One altered value is enough to make this false in the changed runtime, but in the
             // next one all five have to be back at their starting values.
             const eng::Director& d = eng::director();
             return d.designSize().width == 768.0f && d.animationInterval() == 1.0 / 60.0 && !d.view() &&
                    d.isAnimating() && d.frameCount() == 0;
         }},
        {"input", [] { eng::director().events().setEnabled(false); },
         [] { return eng::director().events().isEnabled(); }},
        {"application", [] {}, [] { return eng::Application::instance() == nullptr; }},
        {"language", [] {}, [] { return eng::Application::languageCode() == "en"; }},
        {"context attributes", [] { eng::Application::setContextAttributes({.red = 1}); },
         [] { return eng::Application::contextAttributes().red == eng::ContextAttributes{}.red; }},
        {"audio record",
         [] {
             // Both are started looping, since the check looks at the list of looping effects,
             // where a one-shot effect would be no evidence.
             eng::audio().playBackgroundMusic("a.mp3", true);
             eng::audio().playEffect("loop.mp3", true);
             eng::audio().setEffectsVolume(0.5f);
         },
         [] {
             return eng::audio().music().empty() && eng::audio().loopingEffects().empty() &&
                    eng::audio().effectsVolume() == 1.0f;
         }},
        {"audio backend", [] {}, [&] { return !effectReachesTheFirstBackend(); }},
        {"host", [] {}, [] { return eng::host::vm() == nullptr; }},
        {"natives", [] { eng::host::registerNative("callCppMethod", [] {}); },
         [] { return !eng::host::callNative("callCppMethod"); }},
        {"store", [] { eng::settings().setInt("temp", 1); },
         [] { return eng::settings().snapshot().empty() && eng::settings().path().empty(); }},
        {"asset folders", [this] { eng::assets::addSearchPath(dir_ / "more"); },
         [this] { return eng::assets::searchPaths() == std::vector<fs::path>{dir_}; }},
        // The manifest changes between the runtimes: a cache kept would
        // answer the first one's size.
        {"texture cache", [&] { onlyHereSize(); }, [&] { return onlyHereSize() == 30.0f; }},
        {"random source", [] { eng::random32(); },
         [&] {
             // In the second runtime these are draws two and three of seed 7. In the third nothing
             // has been changed, so they are the first two draws and must equal freshDraws. A
             // piece placed earlier whose check draws numbers would break this.
             return std::vector<std::uint32_t>{eng::random32(), eng::random32()} == freshDraws;
         }},
        {"particle seeds", [] { particlesOfSystem(3); },
         [&] { return particlesOfSystem(1) == freshParticles; }},
        {"log", [] {}, [&] { return !warningReachesTheFirstLog(); }},
        {"trace", [] {}, [&] { return !eventReachesTheFirstTrace(); }},
    };

    {
        // Sets values that differ from what a bare runtime has, so that the pieces with an empty
        // change are already not fresh. Designated initialisers have to follow the order in which
        // the members are declared.
        eng::Runtime runtime({.audio = std::make_unique<CountingAudio>(audioCalls),
                              .host = &host,
                              .log = &log,
                              .trace = trace.sink(),
                              .settingsPath = dir_ / "store.txt",
                              .createSettingsFile = true,
                              .randomSeed = 7,
                              .assetSearchPaths = {dir_},
                              .languageCode = "de_DE.UTF-8",
                              .application = [] { return std::make_unique<TestApp>(); }});
        EXPECT_FALSE(fs::exists(dir_ / "store.txt")); // made by its first write, the launch's
        // Has to precede the loop over the pieces, whose trace check emits an event.
        EXPECT_TRUE(trace.lines().empty());
        EXPECT_EQ(eng::host::vm(), &host);
        EXPECT_NE(runtime.application(), nullptr);
        EXPECT_EQ(eng::Application::instance(), runtime.application());
        // Territory and encoding are cut off: "de_DE.UTF-8" becomes "de".
        EXPECT_EQ(eng::Application::languageCode(), "de");
        EXPECT_EQ(eng::assets::searchPaths(), std::vector<fs::path>{dir_});
        // Looks the picture up while the manifest still says 10, so a cache carried over would
        // hold the old width.
        EXPECT_TRUE(eng::TextureCache::get().texture("only-here.png")->known);

        // Proves that each check can fail. A check that was true whatever happened would otherwise
        // pass in the next runtime without testing anything.
        for (const Piece& piece : pieces) {
            piece.change();
            EXPECT_FALSE(piece.fresh()) << piece.name << ": the run changed nothing";
        }
    }
    // No runtime lives at this point; the native registered by the pieces went with the one that
    // just ended.
    EXPECT_FALSE(eng::host::callNative("callCppMethod"));

    // Opening the stream truncates the file, so the new line replaces the old one and the width
    // goes from 10 to 30.
    std::ofstream(dir_ / "pictures.tsv") << "only-here.png\t30\t20\t#ff0000\n";
    {
        // The folder is passed again because the asset folders piece expects exactly this list and
        // the texture cache piece needs the manifest. Everything else is left at its default.
        eng::Runtime next({.assetSearchPaths = {dir_}});
        // Runs the checks without the changes. Order counts here too: the particle check must
        // create this runtime's first system to match freshParticles.
        for (const Piece& piece : pieces) {
            EXPECT_TRUE(piece.fresh()) << piece.name << " stayed from the runtime before";
        }
    }
}

// Outside any runtime there is no engine state: every accessor says so, and
// a host's call back finds no native (the log writes to standard error:
// Log.DefaultSinkWritesToStandardError).
TEST(RuntimeAbsent, EveryPieceOfEngineStateIsAnErrorOutsideARuntime) {
    const struct {
        const char* name;
        std::function<void()> use;
    } uses[] = {
        {"director", [] { eng::director(); }},
        {"audio", [] { eng::audio(); }},
        {"store", [] { eng::settings(); }},
        {"host", [] { eng::host::vm(); }},
        {"natives", [] { eng::host::registerNative("callCppMethod", [] {}); }},
        {"trace", [] { eng::trace::emit("an-event"); }},
        {"random source", [] { eng::random32(); }},
        {"asset folders", [] { eng::assets::searchPaths(); }},
        {"texture cache", [] { eng::TextureCache::get(); }},
        {"language", [] { eng::Application::languageCode(); }},
        {"application", [] { eng::Application::instance(); }},
    };
    // If nothing is thrown the message stays empty, the search finds nothing and the expectation
    // fails. An exception of a type other than logic_error isn't caught here and fails the test as
    // well.
    for (const auto& u : uses) {
        std::string message;
        try {
            u.use();
        } catch (const std::logic_error& e) {
            message = e.what();
        }
        EXPECT_NE(message.find("while no eng::Runtime runs: make one first"), std::string::npos)
            << u.name << ": " << message;
    }
    // Unlike registerNative, this answers false instead of throwing.
    EXPECT_FALSE(eng::host::callNative("callCppMethod"));
}

// The launch's flushes, until the first frame, reach the disk in one write
// when that frame begins; each frame's flushes in one write at its end.
TEST_F(RuntimeTest, TheLaunchAndEachFrameWriteTheStoreOnce) {
    const fs::path store = dir_ / "store.txt";
    enginetest::CapturedLog log;
    // Optional, so that the test can end the runtime by hand and still look at the file and the
    // log afterwards.
    std::optional<eng::Runtime> runtime;
    runtime.emplace(eng::RuntimeDef{.log = &log, .settingsPath = store, .createSettingsFile = true});
    EXPECT_FALSE(fs::exists(store)); // made by the launch's write: one write, whole
    // Later counts are relative to this one, so the test doesn't depend on where the counter
    // starts.
    const std::uint64_t made = eng::settings().fileWrites();
    // Reads and parses the file anew on each call, so it shows what has really been written and
    // not what the store holds in memory. A parse error fails the test but still returns the map.
    const auto onDisk = [&] {
        eng::SettingsStore::Map v;
        std::string error;
        std::ifstream in(store, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_TRUE(eng::SettingsStore::parse(text, v, error)) << error;
        return v;
    };

    // Flush reports success although the write is put off: after three flushes the write count
    // hasn't moved and there is no file.
    for (const char* key : {"temp2", "temp", "tail"}) {
        eng::settings().setInt(key, 1);
        EXPECT_TRUE(eng::settings().flush());
    }
    EXPECT_EQ(eng::settings().fileWrites(), made);
    EXPECT_FALSE(fs::exists(store));

    auto scene = eng::Scene::create();
    // Taken before the move, which leaves scene null. The pointer serves as the scheduler's target
    // and is needed again to unschedule.
    eng::Scene* running = scene.get();
    eng::director().runWithScene(std::move(scene));
    int calls = 0;
    eng::director().scheduler().schedule(
        running, "writes",
        [&](float) {
            // Two flushes per call, so a store that wrote on each flush would add two writes to a
            // frame instead of one.
            ++calls;
            eng::settings().setInt("frame", calls);
            eng::settings().flush();
            eng::settings().setInt("again", calls);
            eng::settings().flush();
            // Not on the disk before the frame ends.
            EXPECT_NE(onDisk()["frame"], eng::SettingsStore::Value(calls));
        },
        0.0, false);
    eng::director().stepFrame(1.0 / 60.0);
    // Leaves open whether the callback already runs in the first frame: the file has the launch's
    // three keys, or five with "frame" and "again".
    EXPECT_EQ(onDisk().size(), 3u + (calls > 0 ? 2u : 0u));
    for (int frame = 2; frame <= 4; ++frame) {
        const std::uint64_t before = eng::settings().fileWrites();
        const int callsBefore = calls;
        eng::director().stepFrame(1.0 / 60.0);
        // Expects one write for a frame in which the callback ran, despite its two flushes, and
        // none for a frame in which it didn't.
        EXPECT_EQ(eng::settings().fileWrites(), before + (calls > callsBefore ? 1u : 0u))
            << "frame " << frame;
        EXPECT_EQ(onDisk(), eng::settings().snapshot()) << "frame " << frame;
    }
    // Without this the loop could pass with a callback that was never called.
    EXPECT_GE(calls, 3);
    // One write for the launch plus one per call. With four calls that is made + 5, so a first
    // frame that runs the callback writes twice: the launch's values at its start, its own at its
    // end.
    EXPECT_EQ(eng::settings().fileWrites(), made + 1 + static_cast<std::uint64_t>(calls));

    // A frame without a flush writes nothing.
    eng::director().scheduler().unschedule(running, "writes");
    const std::uint64_t quiet = eng::settings().fileWrites();
    eng::director().stepFrame(1.0 / 60.0);
    EXPECT_EQ(eng::settings().fileWrites(), quiet);
    // Nor does the end, when every flush was written.
    const fs::file_time_type written = fs::last_write_time(store);
    // Once the runtime is gone eng::settings() throws, so the write counter can't be asked; the
    // file's modification time stands in for it.
    runtime.reset();
    EXPECT_EQ(fs::last_write_time(store), written);
    // Checked after the end, so that warnings from the shutdown count too.
    EXPECT_TRUE(log.warnings().empty());
}

// A program that ends before its first frame still saves what its launch
// flushed.
TEST_F(RuntimeTest, WhatTheLaunchFlushedIsSavedWhenTheRuntimeEnds) {
    const fs::path store = dir_ / "store.txt";
    {
        // No frame is stepped in this block, which leaves the runtime's end as the one occasion
        // for the write.
        eng::Runtime runtime({.settingsPath = store});
        eng::settings().setInt("temp2", 1);
        eng::settings().flush();
        EXPECT_FALSE(fs::exists(store));
    }
    std::ifstream in(store, std::ios::binary);
    // Looks for one line of type, key and value, so other content in the file doesn't matter.
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}).find("int temp2 1\n"), std::string::npos);
}

TEST_F(RuntimeTest, OnlyOneLivesAtATime) {
    eng::Runtime first({});
    // The constructor itself has to throw, while the first runtime is still in scope.
    EXPECT_THROW(eng::Runtime second({}), std::logic_error);
}

TEST_F(RuntimeTest, AStoreThatCannotBeMadeLeavesNothingInstalled) {
    eng::headless::InProcessHost host{eng::host::HostClass{}};
    enginetest::CapturedLog log;
    // The parent folder is missing, so the file can't be created there.
    const fs::path store = dir_ / "no-such-folder" / "store.txt";
    std::string message;
    try {
        eng::Runtime runtime({.host = &host, .log = &log, .settingsPath = store, .createSettingsFile = true});
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    // The message names the store and the reason.
    EXPECT_EQ(message, "cannot create the store " + store.string() + ": No such file or directory");
    EXPECT_TRUE(log.warnings().empty()); // found out without a write
    EXPECT_THROW(eng::host::vm(), std::logic_error); // no state is in use
    const eng::Runtime next({});                     // the failed one is not still alive
    // Null and not &host: the host handed to the failed runtime hasn't carried over to this one.
    EXPECT_EQ(eng::host::vm(), nullptr);
    EXPECT_TRUE(eng::settings().path().empty());
}

using RuntimeThreads = RuntimeTest;

// A native running on a host thread when the runtime ends still has the
// runtime's state under it: the end waits for it to return, and natives
// called back meanwhile are not found.
TEST_F(RuntimeThreads, TheEndWaitsForARunningNative) {
    // Three threads take part: one is inside the native, one ends the runtime, and the test's own
    // thread watches both and decides when the native may return.
    std::optional<eng::Runtime> runtime;
    runtime.emplace(eng::RuntimeDef{});
    // Guards both flags, which share one condition variable. Each wait has a predicate, so a
    // spurious wake-up or a notification sent early does no harm.
    std::mutex m;
    std::condition_variable changed;
    bool entered = false, released = false;
    eng::host::registerNative("slow", [&] {
        std::unique_lock lock(m);
        entered = true;
        changed.notify_all();
        // Waiting releases the mutex, which lets the test's thread see entered and later set
        // released.
        changed.wait(lock, [&] { return released; });
        eng::settings().setInt("after", 1); // the runtime's store, still there
    });
    eng::host::registerNative("quick", [] {});
    std::thread host([] { EXPECT_TRUE(eng::host::callNative("slow")); });
    {
        std::unique_lock lock(m);
        // Makes sure the native is running before the end begins. Otherwise the runtime could
        // close first and "slow" would not be found.
        changed.wait(lock, [&] { return entered; });
    }
    // Atomic because it is written and read by different threads without holding m.
    std::atomic<bool> ended{false};
    std::thread ending([&] {
        runtime.reset();
        ended = true;
    });
    // Closed once the end has begun: no native is found.
    while (eng::host::callNative("quick")) {
        std::this_thread::yield();
    }
    // Doesn't depend on timing: the native can't return until released is set below, and the end
    // has to wait for the native.
    EXPECT_FALSE(ended);
    {
        std::lock_guard lock(m);
        // Set under the mutex, so the change can't slip in between the native's test of the flag
        // and its going to sleep.
        released = true;
    }
    changed.notify_all();
    // Both threads are joined before the locals they refer to go out of scope, and before ended is
    // expected to be true.
    host.join();
    ending.join();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(eng::host::callNative("slow"));
    eng::Runtime next({});
    // Registered anew, since natives belong to the runtime in which they were registered.
    eng::host::registerNative("quick", [] {});
    EXPECT_TRUE(eng::host::callNative("quick")); // open again
}

} // namespace
