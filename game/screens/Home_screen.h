// The main menu: title in the player's language, play, language and
// video-ads buttons, and the main-menu settings panel.
#pragma once

#include "framework/ScreenLayer.h"

#include <engine/Sprite.h>
#include <memory>
#include <string_view>

namespace game {

class Baby_setting_panel;

class Home_screen : public Screen<Home_screen> {
  public:
    // How the skeleton treats this screen.
    static constexpr ScreenTraits kTraits{.class_name = "Home_screen",
                                          .back_key = BackKey::AfterOneSecond,
                                          .banner = {.shrink_duration = 0.5f}};

    Home_screen() : Screen(kTraits) {}

    // The title number for a stored "set_language" value and the device
    // language: the stored value when it is 1 to 11, else the device's.
    static int title_number(int stored_language, std::string_view device_language);

    // 1 s after creation: the host's more-games page.
    void moreapps(float dt);
    // 20 s after creation: the looping menu music takes over.
    void Sound_method(float dt);
    // The title for a stored language choice (writes "ID%d").
    std::unique_ptr<eng::Sprite> lockopen(int language);

  protected:
    bool build() override;
    void after_timers() override;
    void touch_began(eng::Vec2 point, const eng::Touch& touch) override;

  private:
    eng::Sprite* background_sprite = nullptr;
    eng::Sprite* title_sprite = nullptr;
    eng::Sprite* character_sprite = nullptr;
    eng::Sprite* tail_sprite = nullptr;
    eng::Sprite* water_sprite = nullptr;
    eng::Sprite* play_button = nullptr;
    eng::Sprite* language_button = nullptr;
    eng::Sprite* video_button = nullptr;
};

} // namespace game
