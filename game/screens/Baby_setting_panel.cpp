/*
 * Supplies the values and second button of a settings panel that fans upwards, its last button
 * ending at design height 230 + 480 = 710.
 */
#include "screens/Baby_setting_panel.h"

#include "core/AdmobHelper.h"
#include "core/State.h"

#include <engine/Log.h>

namespace game {
namespace {

constexpr PanelTraits kPanel{
    .second_item_name = "rate_item",
    .second_item_image = "Rate-Us.png",
    .home_x = 700.0f,
    .home_y = 230.0f,
    .fan_direction = 2,
    .pulse_sound_item = true,
    .repeat_share_sound = true,
    .more_item_peak = 1.2f,
};

} // namespace

Baby_setting_panel::Baby_setting_panel() : Screen(kTraits, kPanel) {}

void Baby_setting_panel::second_item_clicked(eng::MenuItem* item) {
    // The pulse lasts 0.3 + 0.3 + 0.2 = 0.8 s, within the one-second tap lock; the rating call
    // does not wait for it.
    pulse(item, {{0.3f, 0.5f}, {0.3f, 1.2f}, {0.2f, 1.0f}});
    eng::log::debug(kLogTag, "RATE US");
    AdmobHelper::rateUs();
}

} // namespace game
