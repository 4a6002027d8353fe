// The language popup over the main menu: eleven language buttons and a close
// button. A choice is stored and rebuilds the main menu in that language.
#pragma once

#include "framework/ScreenLayer.h"

#include <array>
#include <engine/Menu.h>
#include <engine/Sprite.h>

namespace game {

class LanguageSelection : public Screen<LanguageSelection> {
  public:
    // How the skeleton treats this screen.
    static constexpr ScreenTraits kTraits{.class_name = "LanguageSelection",
                                          .input_on_at_creation = true,
                                          .back_key = BackKey::None,
                                          .touch_listener = false,
                                          .touch_correction = false};

    LanguageSelection() : Screen(kTraits) {}

    // The one handler of every item, told apart by tag.
    void Button_TouchMethod(eng::MenuItem* sender);

  protected:
    bool build() override;

  private:
    eng::MenuItem* backdrop_item = nullptr;
    eng::Sprite* popup_sprite = nullptr;
    eng::MenuItem* close_item = nullptr;
    std::array<eng::MenuItem*, 11> language_items{};
};

} // namespace game
