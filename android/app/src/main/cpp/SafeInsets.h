// The display's safe area as the activity last reported it: what the system
// bars and a camera cutout cover of the window's edges, in the window's
// pixels. Reported on the UI thread (AppActivity.onSafeInsets, through the
// JNI entry), read by the game's loop each frame (the phone's window options
// name it).
#pragma once

#include <sdl/SafeArea.h>

namespace glimmerfall {

eng::sdl::SafeArea& phoneSafeArea();
void reportSafeInsets(int left, int top, int right, int bottom);

} // namespace glimmerfall
