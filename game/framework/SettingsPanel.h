// The settings panel: five buttons stacked on one corner point, the settings
// button on top. The settings button fans the other four out in a line with
// a springy move and folds them back on the next tap; the others lead home
// (or to rating), switch the sound, share the game and show more games.
// Setting_Playarea and Baby_setting_panel are this one design with two sets
// of values (PanelTraits) and their own second button.
#pragma once

#include "framework/ScreenLayer.h"

#include <array>
#include <engine/Menu.h>

namespace game {

struct PanelTraits {
    // Field name and picture of the second button (tag 2).
    const char* second_item_name;
    const char* second_item_image;
    // Where the stack sits, in design points.
    float home_x;
    float home_y;
    // 1 down, 2 up, 3 right, 4 left.
    int fan_direction;
    // The sound button pulses (0.5 / 1.2 / 1.0) before it switches.
    bool pulse_sound_item;
    // The share button plays the tap sound a second time.
    bool repeat_share_sound;
    // Middle scale of the more-games pulse, times the item scale.
    float more_item_peak;
};

class SettingsPanel : public ScreenLayer {
  public:
    SettingsPanel(const ScreenTraits& traits, const PanelTraits& panel);

    // Callback of all five items; dispatches on the sender's tag. The spa
    // also calls it with settings_item to open or close the panel.
    void panel_clicked(eng::MenuItem* sender);
    // Disable and enable all five menus.
    void panel_desable(float dt);
    void panel_enable(float dt);

    int open_state() const { return is_open; }

    // The five buttons (tags 1 to 5) and their menus, [1] settings,
    // [2] second item, [3] sound, [4] share, [5] more: the order of the fan.
    eng::MenuItem* settings_item = nullptr;
    eng::MenuItem* second_item = nullptr;
    eng::MenuItem* sound_item = nullptr;
    eng::MenuItem* share_item = nullptr;
    eng::MenuItem* more_item = nullptr;
    std::array<eng::Menu*, 6> panel_menus{};

  protected:
    bool build() override;
    // Its class and whether it is fanned out.
    void dump_as_panel(Json& panel) const override;
    // Tag 2: what the second button does after the shared steps.
    virtual void second_item_clicked(eng::MenuItem* item) = 0;

    // Runs the scale steps (duration, factor of item_scale) on item.
    void pulse(eng::MenuItem* item, std::initializer_list<std::pair<float, float>> steps) const;

    // (sx + sy) / 2: the scale of the items.
    float item_scale = 1.0f;
    int item_count = 5;
    int fan_direction = 0;
    unsigned char is_open = 0;

  private:
    void fan();
    void toggle_sound(eng::MenuItem* item);
    eng::Menu* add_item(int tag, const char* name, const char* image, float scale);

    const PanelTraits panel_;
};

} // namespace game
