// What the activity reports to the native side, from its UI thread or a
// thread of its own, for the game's thread to read:
// - the display's safe area: what the system bars and a camera cutout cover
//   of the window's edges, in the window's pixels (AppActivity.onSafeInsets);
//   the game's loop reads it each frame (the phone's window options name it);
// - whether the game's assets are being copied out of the APK
//   (AppActivity.onAssetsPending, onAssetsReady): the game waits for the
//   copy before it reads them.
#pragma once

#include <sdl/SafeArea.h>

namespace glimmerfall {

eng::sdl::SafeArea& phoneSafeArea();
void reportSafeInsets(int left, int top, int right, int bottom);

void reportAssetsPending();
void reportAssetsReady();
// Each pending report is ended by one ready report; returns once every copy
// reported has ended (at once when none was).
void waitForAssets();

} // namespace glimmerfall
