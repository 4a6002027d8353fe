// The settings panel of the activity screens: fans out to the right along
// the top; its second button leads to the activity hub. It lives with the
// shared mechanics because all three activities carry it.
#pragma once

#include "framework/SettingsPanel.h"

namespace game {

class Setting_Playarea : public Screen<Setting_Playarea, SettingsPanel> {
  public:
    // How the skeleton treats this screen.
    static constexpr ScreenTraits kTraits = panel_traits("Setting_Playarea");

    Setting_Playarea();

    // Replaces the running scene with a new activity hub.
    void goto_levelScreen(float dt);

    // The spa's panel (State::Setting_Playarea) leaves with its screen: the
    // reference is cleared so that nothing reaches a panel that is gone.
    void onExit() override;

  protected:
    void second_item_clicked(eng::MenuItem* item) override;
};

} // namespace game
