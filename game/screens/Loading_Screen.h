// The animated splash run as the first scene; after ten seconds it gives way
// to the main menu, whatever the player does.
#pragma once

#include "framework/ScreenLayer.h"

#include <array>
#include <engine/Sprite.h>

namespace game {

class Loading_Screen : public Screen<Loading_Screen> {
  public:
    // How the skeleton treats this screen.
    static constexpr ScreenTraits kTraits{.class_name = "Loading_Screen",
                                          .input_on_at_creation = true,
                                          .banner = {.poll_delay = 5.0f, .shrink_duration = 1.0f},
                                          .touch_correction = false};

    Loading_Screen() : Screen(kTraits) {}

    // Ten seconds after creation: a new main menu.
    void Replace_scene(float dt);

  protected:
    bool build() override;
    void after_timers() override;

  private:
    eng::Sprite* background_sprite = nullptr;
    std::array<eng::Sprite*, 3> clouds{};
    std::array<eng::Sprite*, 3> trees{};
    std::array<eng::Sprite*, 3> birds{};
    eng::Sprite* title_sprite = nullptr;
    eng::Sprite* loading_bar = nullptr;
    eng::Sprite* boy_sprite = nullptr;
    eng::Sprite* girl_sprite = nullptr;
};

} // namespace game
