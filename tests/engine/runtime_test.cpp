// The runtime: what it installs is there while it lives, and every piece of
// engine state is back at a fresh process's when it goes.
#include "engine/capture_sinks.h"
#include "headless/InProcessHost.h"

#include <engine/Application.h>
#include <engine/Audio.h>
#include <engine/Director.h>
#include <engine/Host.h>
#include <engine/ParticleSystem.h>
#include <engine/Random.h>
#include <engine/Runtime.h>
#include <engine/Settings.h>
#include <engine/Texture.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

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

class TestApp final : public eng::Application {
  public:
    bool onLaunch() override { return true; }
    void onEnterBackground() override {}
    void onEnterForeground() override {}
};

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
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
        eng::ParticleSystem ps(spray(), "spray.plist");
        for (int f = 0; f < 10; ++f) {
            ps.simulate(1.0f / 60.0f);
        }
        out.clear();
        for (const eng::Particle& p : ps.particles()) {
            out.push_back(p.pos.x);
            out.push_back(p.pos.y);
        }
    }
    return out;
}

class RuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("gf-runtime-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        std::ofstream(dir_ / "pictures.tsv") << "only-here.png\t10\t20\t#ff0000\n";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(RuntimeTest, InstallsTheDescriptionAndPutsEverythingBack) {
    std::vector<float> freshParticles;
    std::vector<std::uint32_t> freshDraws;
    {
        eng::Runtime fresh({});
        freshDraws = {eng::random32(), eng::random32()};
        freshParticles = particlesOfSystem(1);
    }
    int audioCalls = 0;
    eng::headless::InProcessHost host{eng::host::ClassSpec{}};
    enginetest::CapturedLog log;
    enginetest::CapturedTrace trace;
    {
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
        EXPECT_TRUE(fs::exists(dir_ / "store.txt"));
        EXPECT_TRUE(trace.lines().empty()); // the store was made before the trace was installed
        EXPECT_EQ(eng::host::vm(), &host);
        EXPECT_EQ(eng::Application::instance(), runtime.application());
        EXPECT_EQ(eng::Application::languageCode(), "de");
        EXPECT_EQ(eng::assets::searchPaths(), std::vector<fs::path>{dir_});
        EXPECT_TRUE(eng::TextureCache::get().texture("only-here.png")->known);

        // Change every piece of state a run may change.
        eng::audio().playBackgroundMusic("a.mp3", true);
        EXPECT_EQ(audioCalls, 1);
        eng::settings().setInt("temp", 1);
        eng::log::warn("to the runtime's log");
        eng::host::registerNative("callCppMethod", [] {});
        eng::Application::setContextAttributes({.red = 1});
        eng::random32();
        particlesOfSystem(3);
        eng::director().runWithScene(eng::Scene::create());
        EXPECT_EQ(trace.lines().back(), "scene");
    }
    EXPECT_EQ(log.warnings(), std::vector<std::string>{"to the runtime's log"});

    // A fresh process's state.
    EXPECT_EQ(eng::director().runningScene(), nullptr);
    EXPECT_EQ(eng::Application::instance(), nullptr);
    EXPECT_EQ(eng::Application::languageCode(), "en");
    EXPECT_EQ(eng::Application::contextAttributes().red, eng::ContextAttributes{}.red);
    EXPECT_EQ(eng::audio().music(), "");
    eng::audio().playEffect("b.mp3");
    EXPECT_EQ(audioCalls, 1); // the backend went with the runtime
    EXPECT_EQ(eng::host::vm(), nullptr);
    EXPECT_FALSE(eng::host::callNative("callCppMethod"));
    EXPECT_TRUE(eng::settings().snapshot().empty());
    EXPECT_TRUE(eng::settings().path().empty());
    EXPECT_TRUE(eng::assets::searchPaths().empty());
    EXPECT_FALSE(eng::TextureCache::get().texture("only-here.png")->known);
    EXPECT_EQ((std::vector<std::uint32_t>{eng::random32(), eng::random32()}), freshDraws);
    {
        eng::Runtime next({}); // starts from a fresh process's state as well
        EXPECT_EQ(particlesOfSystem(1), freshParticles);
    }
    const std::size_t lines = trace.lines().size();
    eng::trace::emit("after");
    EXPECT_EQ(trace.lines().size(), lines);
}

// The launch's flushes, until the first frame, reach the disk in one write
// when that frame begins; each frame's flushes in one write at its end.
TEST_F(RuntimeTest, TheLaunchAndEachFrameWriteTheStoreOnce) {
    const fs::path store = dir_ / "store.txt";
    enginetest::CapturedLog log;
    std::optional<eng::Runtime> runtime;
    runtime.emplace(eng::RuntimeDef{.log = &log, .settingsPath = store, .createSettingsFile = true});
    ASSERT_TRUE(fs::exists(store)); // made at once
    const std::uint64_t made = eng::settings().fileWrites();
    const auto onDisk = [&] {
        eng::SettingsStore::Map v;
        std::string error;
        std::ifstream in(store, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_TRUE(eng::SettingsStore::parse(text, v, error)) << error;
        return v;
    };

    for (const char* key : {"temp2", "temp", "tail"}) {
        eng::settings().setInt(key, 1);
        EXPECT_TRUE(eng::settings().flush());
    }
    EXPECT_EQ(eng::settings().fileWrites(), made);
    EXPECT_TRUE(onDisk().empty());

    auto scene = eng::Scene::create();
    eng::Scene* running = scene.get();
    eng::director().runWithScene(std::move(scene));
    int calls = 0;
    eng::director().scheduler().schedule(
        running, "writes",
        [&](float) {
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
    EXPECT_EQ(onDisk().size(), 3u + (calls > 0 ? 2u : 0u));
    for (int frame = 2; frame <= 4; ++frame) {
        const std::uint64_t before = eng::settings().fileWrites();
        const int callsBefore = calls;
        eng::director().stepFrame(1.0 / 60.0);
        EXPECT_EQ(eng::settings().fileWrites(), before + (calls > callsBefore ? 1u : 0u))
            << "frame " << frame;
        EXPECT_EQ(onDisk(), eng::settings().snapshot()) << "frame " << frame;
    }
    EXPECT_GE(calls, 3);
    EXPECT_EQ(eng::settings().fileWrites(), made + 1 + static_cast<std::uint64_t>(calls));

    // A frame without a flush writes nothing.
    eng::director().scheduler().unschedule(running, "writes");
    const std::uint64_t quiet = eng::settings().fileWrites();
    eng::director().stepFrame(1.0 / 60.0);
    EXPECT_EQ(eng::settings().fileWrites(), quiet);
    runtime.reset();
    EXPECT_EQ(eng::settings().fileWrites(), quiet);
    EXPECT_TRUE(log.warnings().empty());
}

// A program that ends before its first frame still saves what its launch
// flushed.
TEST_F(RuntimeTest, WhatTheLaunchFlushedIsSavedWhenTheRuntimeEnds) {
    const fs::path store = dir_ / "store.txt";
    {
        eng::Runtime runtime({.settingsPath = store});
        eng::settings().setInt("temp2", 1);
        eng::settings().flush();
        EXPECT_FALSE(fs::exists(store));
    }
    std::ifstream in(store, std::ios::binary);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}).find("int temp2 1\n"), std::string::npos);
}

TEST_F(RuntimeTest, OnlyOneLivesAtATime) {
    eng::Runtime first({});
    EXPECT_THROW(eng::Runtime second({}), std::logic_error);
}

TEST_F(RuntimeTest, AStoreThatCannotBeMadeLeavesNothingInstalled) {
    eng::headless::InProcessHost host{eng::host::ClassSpec{}};
    enginetest::CapturedLog log;
    const fs::path store = dir_ / "no-such-folder" / "store.txt";
    std::string message;
    try {
        eng::Runtime runtime({.host = &host, .log = &log, .settingsPath = store, .createSettingsFile = true});
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    // The message names the store and the reason.
    EXPECT_EQ(message, "cannot create the store " + store.string() + ": No such file or directory");
    EXPECT_EQ(log.warnings().size(), 1u);
    EXPECT_EQ(eng::host::vm(), nullptr);
    EXPECT_TRUE(eng::settings().path().empty());
    eng::Runtime next({}); // the failed one is not still alive
}

} // namespace
