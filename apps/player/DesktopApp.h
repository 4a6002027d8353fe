// What the desktop player hands the SDL backend: the window's title, and the
// game's host class (core/HostMethods.h) with what the desktop shows for each
// of its methods. A host method the list below does not name does nothing on
// the desktop.
#pragma once

#include <sdl/DesktopHost.h>
#include <span>

namespace player {

inline constexpr const char* kWindowTitle = "Glimmerfall";

// What the desktop does for each row of the game's host table, in its order.
std::span<const eng::sdl::DesktopHost::Response> hostResponses();

// A desktop host for the game, whose "getScaleLevel" answers scaleLevel.
eng::sdl::DesktopHost makeHost(float scaleLevel);

} // namespace player
