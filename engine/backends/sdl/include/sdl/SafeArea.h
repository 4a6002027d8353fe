// The display's safe area: what of the window's edges system bars and a
// camera cutout cover. It has no SDL in it, so that code reporting it (a
// phone's JNI entry) needs nothing else of the backend.
#pragma once

#include <mutex>

namespace eng::sdl {

// What covers each edge of the window, in output pixels.
struct Insets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr bool operator==(const Insets&) const = default;
};

// The display's safe area as the system reports it, from any thread (a
// phone's UI thread reports it; the game's loop reads it each frame).
class SafeArea {
  public:
    void set(Insets insets) {
        const std::lock_guard lock(mutex_);
        insets_ = insets;
    }
    Insets get() const {
        const std::lock_guard lock(mutex_);
        return insets_;
    }

  private:
    mutable std::mutex mutex_;
    Insets insets_;
};

} // namespace eng::sdl
