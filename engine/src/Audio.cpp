#include "engine/Audio.h"

#include "EngineState.h"
#include "engine/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {
namespace {

// Volumes are 0-1; anything else (NaN included) is brought into that range so
// that the record, the trace and the backend agree on one value.
float clampVolume(float v) {
    if (std::isnan(v)) {
        return 0.0f;
    }
    return std::clamp(v, 0.0f, 1.0f);
}

std::string volumeDetail(const char* channel, float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s %.2f", channel, static_cast<double>(v));
    return buffer;
}

// What plays when no backend is installed: nothing.
class SilentAudio final : public AudioBackend {
  public:
    void playMusic(const std::string&, bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    void playEffect(const std::string&, bool) override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float) override {}
};

} // namespace

// The facade is used on the main loop thread only; its accessors hand out
// references to its state.
Audio::Audio(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<SilentAudio>()) {}

Audio& Audio::get() {
    return state().audio;
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    music_ = file;
    musicLoop_ = loop;
    musicPaused_ = false;
    trace::emit("music", file + (loop ? " loop" : " once"));
    backend_->playMusic(file, loop);
}

void Audio::pauseBackgroundMusic() {
    musicPaused_ = true;
    trace::emit("music-pause");
    backend_->pauseMusic();
}

void Audio::resumeBackgroundMusic() {
    musicPaused_ = false;
    trace::emit("music-resume");
    backend_->resumeMusic();
}

void Audio::setBackgroundMusicVolume(float v) {
    musicVolume_ = clampVolume(v);
    trace::emit("volume", volumeDetail("music", musicVolume_));
    backend_->setMusicVolume(musicVolume_);
}

void Audio::playEffect(const std::string& file, bool loop) {
    if (loop) {
        looping_.push_back(file);
        trace::emit("effect-loop", file);
    } else {
        trace::emit("effect", file);
    }
    backend_->playEffect(file, loop);
}

void Audio::stopAllEffects() {
    looping_.clear();
    trace::emit("effects-stop");
    backend_->stopAllEffects();
}

void Audio::setEffectsVolume(float v) {
    effectsVolume_ = clampVolume(v);
    trace::emit("volume", volumeDetail("effects", effectsVolume_));
    backend_->setEffectsVolume(effectsVolume_);
}

// Returns the record to its start; the backend is kept and not told, as
// reset is for starting a new run (tests, the runner) rather than a sound
// command of the game.
void Audio::reset() {
    music_.clear();
    musicLoop_ = false;
    musicPaused_ = false;
    musicVolume_ = 1.0f;
    effectsVolume_ = 1.0f;
    looping_.clear();
}

} // namespace eng
