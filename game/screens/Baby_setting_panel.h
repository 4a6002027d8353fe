// The settings panel of the main menu: fans out upwards from the lower right
// corner; its second button opens the host's rating page.
#pragma once

#include "framework/SettingsPanel.h"

namespace game {

class Baby_setting_panel : public Screen<Baby_setting_panel, SettingsPanel> {
  public:
    // How the skeleton treats this screen.
    static constexpr ScreenTraits kTraits{.class_name = "Baby_setting_panel",
                                          .top_anchor = false,
                                          .input_on_at_creation = false,
                                          .back_key = BackKey::None,
                                          .touch_listener = false,
                                          .banner = kNoBanner,
                                          .touch_correction = false,
                                          .back_target = BackTarget::None};

    Baby_setting_panel();

  protected:
    void second_item_clicked(eng::MenuItem* item) override;
};

} // namespace game
