// The one table of the game's screens, the only code that knows every screen
// class: the application is made with it (navigation/Startup.h), and the
// screens, the activities and the tools reach it through core/Screens.h.
#pragma once

#include <core/Screens.h>
#include <span>

namespace game {

// A row for every ScreenId, in its order.
std::span<const ScreenInfo> screen_table();

} // namespace game
