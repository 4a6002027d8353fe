// Music and sound effects through SDL_mixer.
//
// Files are found with the asset search path. A file that is missing or
// cannot be decoded, or a machine without an audio device, plays nothing:
// the game goes on unaware.
#pragma once

#include "engine/Audio.h"
#include "sdl/Handles.h"

#include <string>
#include <unordered_map>

namespace eng::sdl {

class SdlAudio final : public AudioBackend {
  public:
    // Opens the audio device; without one every call does nothing.
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool available() const { return open_; }

    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float v) override;
    void playEffect(const std::string& file, bool loop) override;
    void stopAllEffects() override;
    void setEffectsVolume(float v) override;

  private:
    Mix_Chunk* chunk(const std::string& file);

    bool subsystem_ = false;
    bool open_ = false;
    MusicPtr music_;
    float effectsVolume_ = 1.0f;
    // Null entries remember files that could not be loaded.
    std::unordered_map<std::string, ChunkPtr> chunks_;
};

} // namespace eng::sdl
