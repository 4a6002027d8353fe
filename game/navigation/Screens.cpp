// The list of the game's screens, made from each screen's own row.
#include "core/Screens.h"

#include "activities/dressup/Dressup_playarea.h"
#include "activities/makeup/Makeup_screen_playarea.h"
#include "activities/spa/spa_screen_playarea.h"
#include "framework/Dumpable.h"
#include "framework/Setting_Playarea.h"
#include "screens/Baby_setting_panel.h"
#include "screens/Home_screen.h"
#include "screens/LanguageSelection.h"
#include "screens/Loading_Screen.h"
#include "screens/Rate_Us_Popup_screen.h"
#include "screens/level_screen.h"

#include <algorithm>
#include <array>

namespace game {
namespace {

template <class T> constexpr ScreenInfo info(ShownAs shown_as) {
    return {T::kTraits.class_name, shown_as};
}

constexpr std::array kScreens{
    info<Loading_Screen>(ShownAs::Scene),         info<Home_screen>(ShownAs::Scene),
    info<LanguageSelection>(ShownAs::Popup),      info<level_screen>(ShownAs::Scene),
    info<Rate_Us_Popup_screen>(ShownAs::Popup),   info<spa_screen_playarea>(ShownAs::Scene),
    info<Makeup_screen_playarea>(ShownAs::Scene), info<Dressup_playarea>(ShownAs::Scene),
    info<Setting_Playarea>(ShownAs::Panel),       info<Baby_setting_panel>(ShownAs::Panel),
};

} // namespace

std::span<const ScreenInfo> screens() {
    return kScreens;
}

bool is_scene_screen(std::string_view name) {
    return std::any_of(kScreens.begin(), kScreens.end(), [&](const ScreenInfo& s) {
        return s.shown_as == ShownAs::Scene && s.class_name == name;
    });
}

bool dump_screen(const eng::Node& layer, Json& out) {
    const auto* screen = dynamic_cast<const Dumpable*>(&layer);
    if (!screen) {
        return false;
    }
    screen->dump_state(out);
    return true;
}

} // namespace game
