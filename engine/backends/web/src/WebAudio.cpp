#include "web/WebAudio.h"

#include "engine/Texture.h"

#include <emscripten.h>

namespace eng::web {
namespace {

// clang-format off
EM_JS(void, gf_audio_call, (const char* what, const char* path, double value), {
    Module.gfAudio.call(UTF8ToString(what), path ? UTF8ToString(path) : "", value);
});
// clang-format on

// The file's full path in the page's file system; empty when it is missing.
std::string pathOf(const std::string& file) {
    const auto path = assets::fullPath(file);
    return path ? path->string() : std::string();
}

} // namespace

WebAudio::WebAudio() {
    gf_audio_call("start", nullptr, 0.0);
}

WebAudio::~WebAudio() {
    gf_audio_call("stop", nullptr, 0.0);
}

void WebAudio::playMusic(const std::string& file, bool loop) {
    // Whatever played is replaced, also by silence when the file is missing.
    gf_audio_call("music", pathOf(file).c_str(), loop ? 1.0 : 0.0);
}

void WebAudio::pauseMusic() {
    gf_audio_call("pause", nullptr, 0.0);
}

void WebAudio::resumeMusic() {
    gf_audio_call("resume", nullptr, 0.0);
}

void WebAudio::setMusicVolume(float v) {
    gf_audio_call("musicVolume", nullptr, static_cast<double>(v));
}

void WebAudio::playEffect(const std::string& file, bool loop) {
    const std::string path = pathOf(file);
    if (!path.empty()) {
        gf_audio_call("effect", path.c_str(), loop ? 1.0 : 0.0);
    }
}

void WebAudio::stopAllEffects() {
    gf_audio_call("stopEffects", nullptr, 0.0);
}

void WebAudio::setEffectsVolume(float v) {
    gf_audio_call("effectsVolume", nullptr, static_cast<double>(v));
}

} // namespace eng::web
