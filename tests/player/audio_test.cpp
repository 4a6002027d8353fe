/*
 * Plays a generated WAV through SdlAudio and reads the result back from SDL_mixer's global state
 * instead of listening to it. The fixture writes the file, makes its folder the runtime's asset
 * path and picks SDL's dummy driver; the test body creates the audio object after that, since the
 * driver is chosen when audio is opened.
 */
#include <SDL.h>
#include <cstdint>
#include <engine/Runtime.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sdl/SdlAudio.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Half a second of a quiet square wave, 16-bit mono PCM.
void writeWav(const fs::path& file) {
    constexpr std::uint32_t rate = 22050, samples = rate / 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 36 bytes of headers plus 11025 samples of 2
    // bytes, 22086 in all.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // The sign flips after 50 samples, so one wave takes 100 samples, about 220 Hz. The cast
        // keeps the two's complement bits of -2000.
        u16(static_cast<std::uint16_t>((i / 50) % 2 ? 2000 : -2000));
    }
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("gf-audio-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        writeWav(dir_ / "beep.wav");
        runtime_.emplace(eng::RuntimeDef{.assetSearchPaths = {dir_}});
        // Override priority beats an SDL_AUDIODRIVER set in the environment.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    void TearDown() override {
        runtime_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
    std::optional<eng::Runtime> runtime_; // its asset folder is dir_
};

TEST_F(AudioTest, PlaysFoundFilesAndIgnoresMissingOnes) {
    eng::sdl::SdlAudio audio;
    ASSERT_TRUE(audio.available());
    audio.playEffect("missing.mp3", false);
    audio.playMusic("missing.mp3", true);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 0);

    audio.setEffectsVolume(0.5f);
    audio.playEffect("beep.wav", true);
    // Channel -1 makes Mix_Playing count all playing channels. The effect loops, so its half
    // second cannot run out before the check.
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio.stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);

    audio.playMusic("beep.wav", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    audio.pauseMusic();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    audio.resumeMusic();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    // A missing file replaces what played by silence.
    audio.playMusic("missing.mp3", false);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

} // namespace
