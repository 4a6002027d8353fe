// The library's entry points, called by the platform layer (the device's
// native start-up, the desktop player, the headless runner).
#pragma once

#include <core/StateJson.h>
#include <memory>

namespace game {

class Game_app;

// The library's start-up call, the runtime's application factory
// (eng::RuntimeDef::application): writes the start-up debug line under the
// tag "main", registers the host's native callback and creates the
// application object, which the runtime owns.
std::unique_ptr<Game_app> start_up();

// The running application's game state by its names in the code (the runner's
// "state" object).
void dump_process_state(Json& state);

} // namespace game
