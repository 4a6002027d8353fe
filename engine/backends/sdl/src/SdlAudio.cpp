#include "sdl/SdlAudio.h"

#include "engine/Log.h"
#include "engine/Texture.h"

#include <algorithm>
#include <cmath>

#if defined(__linux__) && !defined(__ANDROID__) && __has_include(<dlfcn.h>)
#include <dlfcn.h>
#define GF_QUIET_ALSA 1
#endif

namespace eng::sdl {
namespace {

constexpr int kChannels = 16;

int mixVolume(float v) {
    if (std::isnan(v)) {
        return 0;
    }
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

#ifdef GF_QUIET_ALSA
// ALSA's library writes its own lines to standard error for every device it
// fails to open (eight of them on a machine without a sound card), before
// SDL reports the failure that we turn into one clear warning. Its error
// handler is replaced by one that says nothing. The library is looked up at
// run time, as SDL itself loads it, so that it stays optional; our handle is
// kept for the life of the process, so the handler survives SDL closing and
// reopening the library.
void quietAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
    static void* const library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!library) {
        return;
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto* set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) {
        set(&quietAlsaHandler);
    }
}
#else
void silenceAlsa() {}
#endif

} // namespace

SdlAudio::SdlAudio() {
    silenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warn("no audio (%s): the game plays silently", SDL_GetError());
        return;
    }
    subsystem_ = true;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        log::warn("no audio device (%s): the game plays silently", Mix_GetError());
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
}

SdlAudio::~SdlAudio() {
    if (open_) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        music_.reset();
        chunks_.clear();
        Mix_CloseAudio();
    }
    if (subsystem_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::playMusic(const std::string& file, bool loop) {
    if (!open_) {
        return;
    }
    // Whatever played is replaced, also by silence when the new file fails.
    Mix_HaltMusic();
    music_.reset();
    const auto path = assets::fullPath(file);
    if (!path) {
        return;
    }
    music_.reset(Mix_LoadMUS(path->c_str()));
    if (!music_) {
        log::warn("music %s cannot be played: %s", path->c_str(), Mix_GetError());
        return;
    }
    // SDL_mixer counts plays: 1 is once, -1 forever.
    Mix_PlayMusic(music_.get(), loop ? -1 : 1);
}

void SdlAudio::pauseMusic() {
    if (open_) {
        Mix_PauseMusic();
    }
}

void SdlAudio::resumeMusic() {
    if (open_) {
        Mix_ResumeMusic();
    }
}

void SdlAudio::setMusicVolume(float v) {
    if (open_) {
        Mix_VolumeMusic(mixVolume(v));
    }
}

Mix_Chunk* SdlAudio::chunk(const std::string& file) {
    if (const auto it = chunks_.find(file); it != chunks_.end()) {
        return it->second.get();
    }
    ChunkPtr c;
    if (const auto path = assets::fullPath(file)) {
        c.reset(Mix_LoadWAV(path->c_str()));
        if (!c) {
            log::warn("sound %s cannot be played: %s", path->c_str(), Mix_GetError());
        }
    }
    Mix_Chunk* raw = c.get();
    chunks_.emplace(file, std::move(c));
    return raw;
}

void SdlAudio::playEffect(const std::string& file, bool loop) {
    if (!open_) {
        return;
    }
    if (Mix_Chunk* c = chunk(file)) {
        const int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (ch >= 0) {
            Mix_Volume(ch, mixVolume(effectsVolume_));
        }
    }
}

void SdlAudio::stopAllEffects() {
    if (open_) {
        Mix_HaltChannel(-1);
    }
}

void SdlAudio::setEffectsVolume(float v) {
    effectsVolume_ = v;
    if (open_) {
        Mix_Volume(-1, mixVolume(v));
    }
}

} // namespace eng::sdl
