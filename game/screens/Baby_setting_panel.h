// The settings panel of the main menu: fans out upwards from the lower right
// corner; its second button opens the host's rating page.
#pragma once

#include "framework/SettingsPanel.h"

namespace game {

class Baby_setting_panel : public Screen<Baby_setting_panel, SettingsPanel> {
  public:
    // How the skeleton treats this screen.
    static constexpr ScreenTraits kTraits = panel_traits("Baby_setting_panel");

    Baby_setting_panel();

  protected:
    void second_item_clicked(eng::MenuItem* item) override;
};

} // namespace game
