// The table of screens: for each screen its id, its class (with the traits
// beside it), how it is shown, how its scene is made and what the back key
// does on it. A new screen is its class pair, its id (core/Screens.h) and
// its row here.
#include "navigation/Screens.h"

#include "activities/dressup/Dressup_playarea.h"
#include "activities/makeup/Makeup_screen_playarea.h"
#include "activities/spa/spa_screen_playarea.h"
#include "core/AdmobHelper.h"
#include "framework/Setting_Playarea.h"
#include "screens/Baby_setting_panel.h"
#include "screens/Home_screen.h"
#include "screens/LanguageSelection.h"
#include "screens/Loading_Screen.h"
#include "screens/Rate_Us_Popup_screen.h"
#include "screens/level_screen.h"

#include <array>

namespace game {
namespace {

template <class T> constexpr ScreenInfo scene(ScreenId id, Back back) {
    return {id, T::kTraits.class_name, ShownAs::Scene, &T::createScene, back};
}

template <class T> constexpr ScreenInfo popup(ScreenId id, Back back) {
    return {id, T::kTraits.class_name, ShownAs::Popup, nullptr, back};
}

template <class T> constexpr ScreenInfo panel(ScreenId id) {
    return {id, T::kTraits.class_name, ShownAs::Panel, nullptr, {}};
}

constexpr Back kExitDialog{.calls = &AdmobHelper::exitDialog};
constexpr Back kToMainMenu{.to = ScreenId::Home_screen};
constexpr Back kToHub{.to = ScreenId::level_screen};

constexpr std::array kScreens{
    scene<Loading_Screen>(ScreenId::Loading_Screen, kExitDialog),
    scene<Home_screen>(ScreenId::Home_screen, kExitDialog),
    popup<LanguageSelection>(ScreenId::LanguageSelection, {}),
    scene<level_screen>(ScreenId::level_screen, kToMainMenu),
    popup<Rate_Us_Popup_screen>(ScreenId::Rate_Us_Popup_screen, kToMainMenu),
    scene<spa_screen_playarea>(ScreenId::spa_screen_playarea, kToHub),
    scene<Makeup_screen_playarea>(ScreenId::Makeup_screen_playarea, kToHub),
    scene<Dressup_playarea>(ScreenId::Dressup_playarea, kToHub),
    panel<Setting_Playarea>(ScreenId::Setting_Playarea),
    panel<Baby_setting_panel>(ScreenId::Baby_setting_panel),
};

// One row for every id, in the order of the ids, so that a screen's row is
// found by its id alone.
constexpr bool rows_follow_ids() {
    if (kScreens.size() != kScreenCount) {
        return false;
    }
    for (std::size_t i = 0; i < kScreens.size(); ++i) {
        if (kScreens[i].id != static_cast<ScreenId>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(rows_follow_ids(), "the table of screens needs one row per ScreenId, in its order");

} // namespace

std::span<const ScreenInfo> screen_table() {
    return kScreens;
}

} // namespace game
