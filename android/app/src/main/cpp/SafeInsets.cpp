#include "SafeInsets.h"

#include <algorithm>

namespace glimmerfall {

eng::sdl::SafeArea& phoneSafeArea() {
    static eng::sdl::SafeArea area;
    return area;
}

void reportSafeInsets(int left, int top, int right, int bottom) {
    // A negative inset means nothing; the platform clamps them to the window.
    phoneSafeArea().set(
        eng::sdl::Insets{std::max(0, left), std::max(0, top), std::max(0, right), std::max(0, bottom)});
}

} // namespace glimmerfall
