// What the desktop player hands the SDL backend: the window's title, and the
// table of host methods the game calls (core/AdmobHelper.cpp) with what the
// desktop shows for each. A new host call of the game is one row here;
// player_tests checks that every method the game calls has its row.
#pragma once

#include <sdl/DesktopHost.h>
#include <span>

namespace player {

inline constexpr const char* kWindowTitle = "Glimmerfall";

std::span<const eng::sdl::DesktopHost::Method> hostMethods();

} // namespace player
