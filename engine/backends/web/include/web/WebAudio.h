// Music and sound effects through the page's Web Audio.
//
// Files are found with the asset search path and read from the page's file
// system; the browser decodes them (the first time a file is asked for, a
// moment later: a sound starts when its decoding is done, music where it
// would be by then is not caught up). A file that is missing plays nothing;
// one the browser cannot decode plays nothing, with a warning once, as on
// the desktop.
//
// Browsers let a page make sound only after the person has touched it: the
// audio starts on the first press, key or tap on the page. Music asked for
// before then starts with it; effects asked for before then are not heard
// (a pile of them would all sound at once). A hidden tab makes no sound.
#pragma once

#include "engine/Audio.h"

#include <string>

namespace eng::web {

class WebAudio final : public AudioBackend {
  public:
    WebAudio();
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float v) override;
    void playEffect(const std::string& file, bool loop) override;
    void stopAllEffects() override;
    void setEffectsVolume(float v) override;
};

} // namespace eng::web
