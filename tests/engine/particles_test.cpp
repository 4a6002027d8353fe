/*
 * Checks particle files from text to running system: parsing and its limits, creation with its
 * warnings and traces, and emission over time. Parsing tests hand text straight to
 * ParticleConfig::parse. Creation tests write files to a scratch folder, then open a Capture whose
 * runtime searches that folder, and read back what was logged. Simulation tests build the
 * configuration in code and step the system by hand, or let a scene's frames do it. The last test
 * runs the game's own particle files through both parser and creation.
 */
#include "core_fixture.h"
#include "engine/capture_sinks.h"

#include <engine/Log.h>
#include <engine/ParticleSystem.h>
#include <engine/Texture.h>
#include <engine/Trace.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

using namespace eng;
using ParticleScene = enginetest::EngineTest;
// A particle system lives on the engine's state (its seed): in a runtime.
using ParticleSimulation = enginetest::EngineTest;

namespace {

// Wraps key and value pairs in the XML header, plist and dict that the parser expects, so a test
// spells out only the entries it is about.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

// Captures warnings and trace events while a test runs, in a runtime that
// searches the asset folders given.
class Capture {
  public:
    // The runtime starts with this object and ends with it, so a new Capture begins with no
    // warnings and no traces.
    explicit Capture(std::vector<std::filesystem::path> folders)
        : captured_(RuntimeDef{.assetSearchPaths = std::move(folders)}) {}
    std::vector<std::string> warnings() const { return captured_.log.warnings(); }
    std::vector<std::string> traces() const { return captured_.trace.lines(); }

  private:
    enginetest::Captured captured_;
};

// A scratch assets folder, removed when it goes.
class ScratchAssets {
  public:
    // The folder is named after the running test and the process, so tests run in parallel don't
    // share one. Build it inside a test only: elsewhere current_test_info() returns null.
    ScratchAssets() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ =
            std::filesystem::temp_directory_path() / (std::string("particles_") + test->test_suite_name() +
                                                      "_" + test->name() + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    ~ScratchAssets() { std::filesystem::remove_all(dir_); }
    const std::filesystem::path& dir() const { return dir_; }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read at once. An existing file is replaced.
    void write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }
    // Removing a file that isn't there is no error; the table of bad files relies on this in its
    // first row.
    void remove(const std::string& name) const { std::filesystem::remove(dir_ / name); }

  private:
    std::filesystem::path dir_;
};

// A configuration that throws particles in all directions. A negative duration means emission
// without end.
ParticleConfig burst(int maxParticles, float duration, float lifespan) {
    ParticleConfig c;
    c.maxParticles = maxParticles;
    c.duration = duration;
    c.lifespan = lifespan;
    // Lives vary by a quarter either way, so the longest is 1.25 times lifespan: 0.625 s for 0.5.
    // The tests that wait for the last particle depend on this bound.
    c.lifespanVariance = lifespan / 4;
    c.angleVariance = 180;
    c.speed = 100;
    c.startColor = {1, 1, 1, 1};
    c.startSize = 10;
    return c;
}

} // namespace

TEST(ParticleConfig, ReadsTheEmitterValues) {
    // The values differ from one another in nearly all entries, so a key stored in the wrong field
    // is likely to show. The unknown key with a nested array must be skipped without failing the
    // file.
    const auto c = ParticleConfig::parse(plist(R"(
    <key>maxParticles</key><integer>150</integer>
    <key>duration</key><real>0.75</real>
    <key>emitterType</key><integer>1</integer>
    <key>particleLifespan</key><real>1.5</real>
    <key>angleVariance</key><real>180</real>
    <key>gravityy</key><real>-120.5</real>
    <key>sourcePositionVariancex</key><real>12</real>
    <key>startColorGreen</key><real>0.25</real>
    <key>finishColorVarianceAlpha</key><real>0.5</real>
    <key>finishParticleSize</key><real>-1</real>
    <key>minRadius</key><real>40</real>
    <key>blendFuncDestination</key><integer>1</integer>
    <key>textureFileName</key><string>star.png</string>
    <key>someFutureKey</key><array><string>ignored</string></array>
    )"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->maxParticles, 150);
    EXPECT_FLOAT_EQ(c->duration, 0.75f);
    EXPECT_EQ(c->mode, ParticleConfig::Mode::Radius);
    EXPECT_FLOAT_EQ(c->lifespan, 1.5f);
    EXPECT_FLOAT_EQ(c->angleVariance, 180.0f);
    EXPECT_FLOAT_EQ(c->gravity.y, -120.5f);
    EXPECT_FLOAT_EQ(c->sourcePositionVariance.x, 12.0f);
    EXPECT_FLOAT_EQ(c->startColor.g, 0.25f);
    EXPECT_FLOAT_EQ(c->finishColorVariance.a, 0.5f);
    // A negative finish size is kept as written, not raised to zero.
    EXPECT_FLOAT_EQ(c->finishSize, -1.0f);
    EXPECT_FLOAT_EQ(c->minRadius, 40.0f);
    EXPECT_EQ(c->blendDestination, 1);
    EXPECT_EQ(c->textureFileName, "star.png");
}

TEST(ParticleConfig, HostileSizesAreBounded) {
    const auto c = ParticleConfig::parse(plist("<key>maxParticles</key><real>1e30</real>"
                                               "<key>particleLifespan</key><real>1e30</real>"
                                               "<key>speed</key><real>-1e30</real>"));
    ASSERT_TRUE(c);
    // 1e30 doesn't fit an int, and converting it would be undefined in C++, so the bound has to
    // apply before the conversion.
    EXPECT_EQ(c->maxParticles, ParticleConfig::kMaxParticlesLimit);
    EXPECT_FLOAT_EQ(c->lifespan, ParticleConfig::kMaxLifespan);
    // Bounding works on the magnitude and keeps the sign.
    EXPECT_FLOAT_EQ(c->speed, -ParticleConfig::kMaxMagnitude);
}

// Each kind of bad file, from missing to well-formed but without particles, must end the same way:
// a null system, one warning and one trace line. A number has to stand in a number element, so 5
// inside a string element is refused too.
TEST(ParticleSystemCreate, BadFilesGiveNoSystemOneWarningAndATrace) {
    const struct {
        const char* what;
        const char* text; // null: no file at all
    } cases[] = {
        {"missing file", nullptr},
        {"not XML", "maxParticles = 50"},
        {"unclosed XML", "<plist><dict><key>maxParticles</key><integer>5</integer>"},
        {"no dict", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"},
        {"bad number", "<plist><dict><key>maxParticles</key><integer>5</integer>"
                       "<key>speed</key><real>fast</real></dict></plist>"},
        {"number given as string", "<plist><dict><key>maxParticles</key><string>5</string></dict></plist>"},
        {"trailing garbage in a number",
         "<plist><dict><key>maxParticles</key><integer>5x</integer></dict></plist>"},
        {"key without value", "<plist><dict><key>maxParticles</key><integer>5</integer><key>speed</key>"
                              "</dict></plist>"},
        {"zero maxParticles", "<plist><dict><key>maxParticles</key><integer>0</integer></dict></plist>"},
        {"no maxParticles", "<plist><dict><key>speed</key><real>3</real></dict></plist>"},
    };
    ScratchAssets assetsDir;
    for (const auto& c : cases) {
        if (c.text) {
            // All rows reuse one file name, so the expected trace is the same for each and the
            // file must be written or removed before create() runs.
            assetsDir.write("case.plist", c.text);
        } else {
            assetsDir.remove("case.plist");
        }
        // A fresh Capture for each row keeps the counts below from including earlier rows.
        Capture capture({assetsDir.dir()});
        EXPECT_EQ(ParticleSystem::create("case.plist"), nullptr) << c.what;
        EXPECT_EQ(capture.warnings().size(), 1u) << c.what;
        EXPECT_EQ(capture.traces(), std::vector<std::string>{"particle-missing case.plist"}) << c.what;
    }
}

// A long bad name in a particle file is quoted by a short prefix and its
// length, never echoed whole.
TEST(ParticleConfig, ReasonQuotesOnlyAPrefixOfBadText) {
    const std::string huge(100'000, 'k');
    // The long name comes in by two ways, as an unexpected element and as a key that has no value,
    // because each leads to its own message.
    for (const std::string& body :
         {"<" + huge + "/>", "<key>maxParticles</key><integer>5</integer><key>" + huge + "</key>"}) {
        std::string error;
        EXPECT_FALSE(ParticleConfig::parse(plist(body), &error));
        EXPECT_LT(error.size(), 200u) << error.substr(0, 200);
        // The message must still tell the full length, here "100000 bytes", even though it shows
        // only a part of the text.
        EXPECT_NE(error.find(std::to_string(huge.size()) + " bytes"), std::string::npos)
            << error.substr(0, 200);
    }
}

TEST(ParticleSystemCreate, GoodFileIsTracedAndNamesItsPicture) {
    ScratchAssets assetsDir;
    // maxParticles alone makes a valid file; the other entries may be left out.
    assetsDir.write("good.plist", plist("<key>maxParticles</key><integer>7</integer>"));
    Capture capture({assetsDir.dir()});
    const auto ps = ParticleSystem::create("good.plist");
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->config().maxParticles, 7);
    // pictureName() gives the particle file's name here, as the file names no texture.
    EXPECT_EQ(ps->pictureName(), "good.plist");
    EXPECT_EQ(std::string(ps->typeName()), "ParticleSystem");
    EXPECT_TRUE(capture.warnings().empty());
    EXPECT_EQ(capture.traces(), std::vector<std::string>{"particle good.plist"});
}

TEST_F(ParticleSimulation, NeverExceedsTheBoundAndNeverReallocates) {
    ParticleSystem ps(burst(50, -1.0f, 2.0f), "x.plist");
    // Taken before the first step, so the pool must have its full storage from construction on. A
    // later reallocation would change this address.
    const auto* storage = ps.particles().data();
    std::size_t most = 0;
    // 600 steps make 10 s, four times the longest life of 2.5 s, so particles are born and die in
    // many rounds while the bound is checked after each step.
    for (int i = 0; i < 600; ++i) {
        ps.simulate(1.0f / 60.0f);
        most = std::max(most, ps.particles().size());
        ASSERT_LE(ps.particles().size(), 50u);
    }
    EXPECT_GE(most, 40u); // the steady state fills most of the pool
    EXPECT_EQ(ps.particles().data(), storage);
    // Ten seconds have passed and the duration of -1 still hasn't ended the emission.
    EXPECT_TRUE(ps.isEmitting());
    // One long frame does not emit more than the pool holds either.
    ps.simulate(1000.0f);
    EXPECT_LE(ps.particles().size(), 50u);
}

TEST_F(ParticleSimulation, FiniteBurstEmitsForItsDurationThenEnds) {
    // Both movement modes get the same timing, since how particles move must not affect when
    // emission stops or lives end.
    const ParticleConfig modes[] = {
        burst(100, 0.5f, 0.5f),
        [] {
            auto c = burst(100, 0.5f, 0.5f);
            c.mode = ParticleConfig::Mode::Radius;
            c.maxRadius = 100;
            c.rotatePerSecond = 90;
            return c;
        }(),
    };
    for (const auto& config : modes) {
        ParticleSystem ps(config, "x.plist");
        for (int i = 0; i < 30; ++i) { // exactly 0.5 s
            ps.simulate(1.0f / 60.0f);
        }
        EXPECT_FALSE(ps.isEmitting());
        // Emission is over but particles are still flying, so the system counts as active; it ends
        // only when the last one is gone.
        EXPECT_TRUE(ps.isActive());
        EXPECT_FALSE(ps.particles().empty());
        // The last particle is born by 0.5 s and lives at most 0.625 s, so one more second
        // outlasts it.
        for (int i = 0; i < 60; ++i) { // longer than the longest life
            ps.simulate(1.0f / 60.0f);
        }
        EXPECT_TRUE(ps.particles().empty());
        EXPECT_FALSE(ps.isActive());
    }
}

TEST_F(ParticleScene, RunningSystemAdvancesItselfEachFrame) {
    auto* ps = scene_->addChild(std::make_unique<ParticleSystem>(burst(20, 0.2f, 0.3f), "x.plist"));
    // The system registers its own update under this name; nothing in the test calls simulate(),
    // so the particles seen after three frames come from that callback.
    EXPECT_TRUE(ps->isScheduled("particle_update"));
    frames(3);
    EXPECT_FALSE(ps->particles().empty());
    frames(60);
    // Emission stops after 0.2 s and no particle lives longer than 0.375 s, so all is over by
    // 0.575 s, which the 63 frames must cover.
    EXPECT_FALSE(ps->isActive());
}

TEST(ShippedParticles, EveryFileParsesAndCanBeCreated) {
    const std::filesystem::path assetsDir(GF_GAME_ASSETS_DIR);
    const auto dir = assetsDir / "particles";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".plist") {
            continue;
        }
        ++files;
        std::ifstream in(entry.path());
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        std::string error;
        // Parsed directly first because this gives the reason for a failure. The check doesn't
        // stop the loop, so one run reports every bad file.
        EXPECT_TRUE(ParticleConfig::parse(text, &error)) << entry.path() << ": " << error;
        Capture capture({assetsDir});
        // Only the bare file name is passed while the search path is the assets root, so create()
        // has to find the file in the particles folder by itself.
        EXPECT_NE(ParticleSystem::create(entry.path().filename().string()), nullptr) << entry.path();
    }
    // Without this count an empty folder would pass. It has to be changed whenever a particle file
    // is added or removed.
    EXPECT_EQ(files, 9);
}
