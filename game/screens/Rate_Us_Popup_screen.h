// The rate-us popup over the hub's third tile: a backdrop that catches every
// tap, the popup picture with its title, a pulsing rate button and a close
// button. Rating opens the host's rating page and opens the tile; either
// button hides the popup for good (it stays, out of view, in the hub).
#pragma once

#include "framework/ScreenLayer.h"

#include <engine/Menu.h>
#include <engine/Sprite.h>

namespace game {

class Rate_Us_Popup_screen : public Screen<Rate_Us_Popup_screen> {
  public:
    // How the skeleton treats this screen.
    static constexpr ScreenTraits kTraits{
        .class_name = "Rate_Us_Popup_screen", .input_on_at_creation = true, .touch_correction = false};

    Rate_Us_Popup_screen() : Screen(kTraits) {}

    // The backdrop: does nothing; it only keeps taps from what lies below.
    void Button_TouchMethod(eng::MenuItem* sender);
    void rate_TouchMethod(eng::MenuItem* sender);
    void cancel_TouchMethod(eng::MenuItem* sender);

  protected:
    bool build() override;

  private:
    void hide_popup();

    eng::Menu* backdrop_menu = nullptr;
    eng::MenuItem* backdrop_item = nullptr;
    eng::Sprite* popup_sprite = nullptr;
    eng::Sprite* title_sprite = nullptr;
    eng::MenuItem* rate_item = nullptr;
    eng::MenuItem* close_item = nullptr;
};

} // namespace game
