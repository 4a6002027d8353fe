// The application object: launch, background and foreground of the game,
// and the owner of the game's shared state.
#pragma once

#include "core/Screens.h"
#include "core/State.h"

#include <engine/Application.h>

namespace game {

class Game_app : public eng::Application {
  public:
    // The application of the game whose screens are those of the table
    // (navigation/Screens.h, a row for every ScreenId in its order).
    explicit Game_app(std::span<const ScreenInfo> screens) : screens_(screens) {}

    // The running game application, or null when there is none (or the
    // application is not the game's).
    static Game_app* running();

    // The state every screen shares; it starts afresh with each application.
    State& state() { return state_; }
    const State& state() const { return state_; }

    // The table of screens the moves between screens follow (core/Screens.h).
    std::span<const ScreenInfo> screens() const { return screens_; }

    void initContextAttributes() override;
    // Configures the view, starts the music, writes the first-run defaults
    // and runs the loading screen.
    bool onLaunch() override;
    void onEnterBackground() override;
    void onEnterForeground() override;

  private:
    std::span<const ScreenInfo> screens_;
    State state_;
};

} // namespace game
