// The application object: launch, background and foreground of the game,
// and the owner of the game's shared state.
#pragma once

#include "core/State.h"

#include <engine/Application.h>

namespace game {

class Game_app : public eng::Application {
  public:
    Game_app() = default;

    // The running game application, or null when there is none (or the
    // application is not the game's).
    static Game_app* running();

    // The state every screen shares; it starts afresh with each application.
    State& state() { return state_; }
    const State& state() const { return state_; }

    void initContextAttributes() override;
    // Configures the view, starts the music, writes the first-run defaults
    // and runs the loading screen.
    bool onLaunch() override;
    void onEnterBackground() override;
    void onEnterForeground() override;

  private:
    State state_;
};

} // namespace game
