// The library's entry point, called by the platform layer (the device's
// native start-up, the desktop player, the headless runner). It sits at the
// top of the game, where the table of screens is known.
#pragma once

#include <memory>

namespace game {

class Game_app;

// The library's start-up call, the runtime's application factory
// (eng::RuntimeDef::application): writes the start-up debug line under the
// tag "main", registers the host's native callback and creates the
// application object with the game's table of screens; the runtime owns it.
std::unique_ptr<Game_app> start_up();

} // namespace game
