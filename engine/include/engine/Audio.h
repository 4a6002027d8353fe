// The audio engine: background music and sound effects.
//
// Audio records what was asked (the state dump and the trace read it) and
// forwards to a backend that makes the sound. A file that is missing or
// cannot be decoded plays nothing; callers never notice.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float v) = 0;
    virtual void playEffect(const std::string& file, bool loop) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float v) = 0;
};

class Audio {
  public:
    // The backend is the runtime's (RuntimeDef::audio).
    static Audio& get();

    void playBackgroundMusic(const std::string& file, bool loop);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void setBackgroundMusicVolume(float v);
    void playEffect(const std::string& file, bool loop = false);
    void stopAllEffects();
    void setEffectsVolume(float v);

    const std::string& music() const { return music_; }
    bool musicLoop() const { return musicLoop_; }
    bool musicPaused() const { return musicPaused_; }
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    // Looping effects started and not stopped, in starting order.
    const std::vector<std::string>& loopingEffects() const { return looping_; }

    void reset();

  private:
    friend struct EngineState;
    // Null: a backend that plays nothing.
    explicit Audio(std::unique_ptr<AudioBackend> backend);
    std::unique_ptr<AudioBackend> backend_;
    std::string music_;
    bool musicLoop_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::vector<std::string> looping_;
};

inline Audio& audio() {
    return Audio::get();
}

} // namespace eng
