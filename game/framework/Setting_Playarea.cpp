/*
 * Supplies the panel values and second button for a stack that fans to the right; the button
 * pulses, requests a full-screen ad and changes screen by timer.
 */
#include "framework/Setting_Playarea.h"

#include "core/AdmobHelper.h"
#include "core/Screens.h"
#include "core/State.h"

namespace game {
namespace {

constexpr PanelTraits kPanel{
    .second_item_name = "home_item",
    .second_item_image = "Menu-Button.png",
    .home_x = 60.0f,
    .home_y = 960.0f,
    .fan_direction = 3,
    .pulse_sound_item = false,
    .repeat_share_sound = false,
    .more_item_peak = 1.0f,
};

} // namespace

Setting_Playarea::Setting_Playarea() : Screen(kTraits, kPanel) {}

void Setting_Playarea::second_item_clicked(eng::MenuItem* item) {
    pulse(item, {{0.2f, 0.9f}, {0.2f, 1.0f}});
    // The pulse takes 0.2 + 0.2 = 0.4 s, so it can finish before the scene is replaced at 0.5 s.
    scheduleOnce(
        "goto_levelScreen", [this](float dt) { goto_levelScreen(dt); }, 0.5);
    AdmobHelper::showAdFullScreen();
}

void Setting_Playarea::onExit() {
    // Clears the reference only if it is this panel's, so another panel registered there keeps its
    // entry.
    if (state().Setting_Playarea == this) {
        state().Setting_Playarea = nullptr;
    }
    SettingsPanel::onExit();
}

void Setting_Playarea::goto_levelScreen(float) {
    go_to(ScreenId::level_screen);
}

} // namespace game
