// The settings panel of the activity screens: fans out to the right along
// the top; its second button leads to the activity hub.
#pragma once

#include "framework/SettingsPanel.h"

namespace game {

class Setting_Playarea : public Screen<Setting_Playarea, SettingsPanel> {
  public:
    Setting_Playarea();

    // Replaces the running scene with a new activity hub.
    void goto_levelScreen(float dt);

  protected:
    void second_item_clicked(eng::MenuItem* item) override;
};

} // namespace game
