/*
 * Drives the engine's audio service through the global audio() accessor and checks its two
 * outputs: the state its getters report and the requests it passes on. Each test gets a new
 * fixture, whose runtime_ captures trace lines, so state and trace are checked without a sound
 * device. The forwarding test first calls restart() to put a recording backend into a new runtime,
 * then compares the calls that reach it. The trace and the backend use different texts for the
 * same request, so their expected lists are not interchangeable.
 */
#include "engine/Audio.h"
#include "engine/capture_sinks.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using eng::audio;

class RecordingBackend final : public eng::AudioBackend {
  public:
    // Holds a reference, not a copy, so a test can still read the list after ownership of the
    // backend has moved into the runtime.
    explicit RecordingBackend(std::vector<std::string>& out) : out_(out) {}
    void playMusic(const std::string& file, bool loop) override {
        out_.push_back("music " + file + (loop ? " 1" : " 0"));
    }
    void pauseMusic() override { out_.push_back("pause"); }
    void resumeMusic() override { out_.push_back("resume"); }
    // std::to_string prints a float with six decimals, so 0.25f is recorded as "music-volume
    // 0.250000", while the trace writes two decimals.
    void setMusicVolume(float v) override { out_.push_back("music-volume " + std::to_string(v)); }
    void playEffect(const std::string& file, bool loop) override {
        out_.push_back("effect " + file + (loop ? " 1" : " 0"));
    }
    void stopAllEffects() override { out_.push_back("stop"); }
    void setEffectsVolume(float v) override { out_.push_back("effects-volume " + std::to_string(v)); }

  private:
    std::vector<std::string>& out_;
};

class AudioTest : public ::testing::Test {
  protected:
    // A fresh runtime whose sound goes to backend.
    void restart(std::unique_ptr<eng::AudioBackend> backend) {
        // The old runtime is gone before the new one is built, so the two never overlap. A
        // reference to runtime_->trace taken earlier must be taken again after this.
        runtime_.reset();
        runtime_.emplace(eng::RuntimeDef{.audio = std::move(backend)});
    }
    // Built in place because Captured holds mutexes and a non-copyable trace, so it can be neither
    // copied nor moved into the optional.
    std::optional<enginetest::Captured> runtime_{std::in_place};
};

TEST_F(AudioTest, RecordsStateAndTracesEveryRequest) {
    auto& trace = runtime_->trace;
    audio().playBackgroundMusic("SeaSide (1).mp3", true);
    audio().pauseBackgroundMusic();
    EXPECT_TRUE(audio().musicPaused());
    audio().resumeBackgroundMusic();
    audio().setBackgroundMusicVolume(0.5f);
    audio().setEffectsVolume(0.0f);
    audio().playEffect("pop.mp3");
    audio().playEffect("shower.mp3", true);
    audio().playEffect("steam.mp3", true);

    EXPECT_EQ(audio().music(), "SeaSide (1).mp3");
    EXPECT_TRUE(audio().musicLoop());
    EXPECT_FALSE(audio().musicPaused());
    EXPECT_FLOAT_EQ(audio().musicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 0.0f);
    // Only effects started with loop set are listed, in start order; the one-shot pop.mp3 is
    // absent.
    EXPECT_EQ(audio().loopingEffects(), (std::vector<std::string>{"shower.mp3", "steam.mp3"}));

    audio().stopAllEffects();
    EXPECT_TRUE(audio().loopingEffects().empty());
    audio().pauseBackgroundMusic();
    audio().playBackgroundMusic("menu.mp3", false); // a new start replaces and unpauses
    EXPECT_EQ(audio().music(), "menu.mp3");
    EXPECT_FALSE(audio().musicLoop());
    EXPECT_FALSE(audio().musicPaused());

    const std::vector<std::string> expected = {
        "music SeaSide (1).mp3 loop",
        "music-pause",
        "music-resume",
        "volume music 0.50",
        "volume effects 0.00",
        "effect pop.mp3",
        "effect-loop shower.mp3",
        "effect-loop steam.mp3",
        "effects-stop",
        "music-pause",
        "music menu.mp3 once",
    };
    // Compares the whole list, so an extra, missing or reordered line fails, including one caused
    // by a getter.
    EXPECT_EQ(trace.lines(), expected);
}

TEST_F(AudioTest, ForwardsToTheBackend) {
    std::vector<std::string> got;
    restart(std::make_unique<RecordingBackend>(got));
    audio().playBackgroundMusic("a.mp3", false);
    audio().pauseBackgroundMusic();
    audio().resumeBackgroundMusic();
    audio().setBackgroundMusicVolume(0.25f);
    audio().playEffect("b.mp3", true);
    audio().stopAllEffects();
    audio().setEffectsVolume(1.0f);
    const std::vector<std::string> expected = {
        "music a.mp3 0",           "pause", "resume", "music-volume 0.250000", "effect b.mp3 1", "stop",
        "effects-volume 1.000000",
    };
    EXPECT_EQ(got, expected);
}

TEST_F(AudioTest, VolumesStayWithinZeroToOne) {
    auto& trace = runtime_->trace;
    audio().setBackgroundMusicVolume(1.5f);
    audio().setEffectsVolume(-0.2f);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 0.0f);
    // The trace carries the clamped value, not the requested one: 1.5 is logged as 1.00 and -0.2
    // as 0.00.
    EXPECT_EQ(trace.lines(), (std::vector<std::string>{"volume music 1.00", "volume effects 0.00"}));
}

TEST_F(AudioTest, ResetReturnsToTheStart) {
    audio().playBackgroundMusic("a.mp3", true);
    audio().pauseBackgroundMusic();
    audio().setBackgroundMusicVolume(0.3f);
    audio().setEffectsVolume(0.3f);
    audio().playEffect("b.mp3", true);
    // Every value checked below was first moved away from what reset() must restore, so a field it
    // forgets makes the test fail; both volumes, for example, go from 0.3 back to 1.
    audio().reset();
    EXPECT_EQ(audio().music(), "");
    EXPECT_FALSE(audio().musicLoop());
    EXPECT_FALSE(audio().musicPaused());
    EXPECT_FLOAT_EQ(audio().musicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 1.0f);
    EXPECT_TRUE(audio().loopingEffects().empty());
}

} // namespace
