// What a host shows in the game's window over the game, and the input it
// takes first. The desktop host draws its adverts, videos and exit dialog
// this way; on a phone the host activity shows them in views of its own, so
// the phone's front gives the loop this do-nothing overlay.
#pragma once

#include "sdl/Handles.h"

#include <cstdint>

namespace eng::sdl {

class Fonts;

class ScreenOverlay {
  public:
    virtual ~ScreenOverlay() = default;
    // The player asked to quit through the overlay.
    virtual bool quitRequested() const { return false; }
    // Host time, also while the game's frame loop is stopped.
    virtual void update(double /*seconds*/) {}
    // A press or release in output pixels of an output of the given size;
    // true when the overlay took it (the game must not see it).
    virtual bool mousePressed(SDL_FPoint /*p*/, SDL_Point /*output*/) { return false; }
    virtual bool mouseReleased(SDL_FPoint /*p*/, SDL_Point /*output*/) { return false; }
    // The back key; true when the overlay took it.
    virtual bool backPressed() { return false; }
    // Rewarded videos watched to the end through the overlay so far.
    virtual std::uint64_t rewardsCompleted() const { return 0; }
    // Draws over the frame.
    virtual void draw(SDL_Renderer* /*renderer*/, Fonts* /*fonts*/) const {}
};

} // namespace eng::sdl
