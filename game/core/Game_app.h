// The application object: launch, background and foreground of the game.
#pragma once

#include <engine/Application.h>

namespace game {

class Game_app : public eng::Application {
  public:
    Game_app() = default;
    // The game's process variables return to their start with it, so that
    // the next application starts as in a fresh process.
    ~Game_app() override;

    void initContextAttributes() override;
    // Configures the view, starts the music, writes the first-run defaults
    // and runs the loading screen.
    bool onLaunch() override;
    void onEnterBackground() override;
    void onEnterForeground() override;
};

} // namespace game
