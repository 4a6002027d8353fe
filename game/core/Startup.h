// The library's entry points, called by the platform layer (the device's
// native start-up, the desktop player, the headless runner).
#pragma once

#include <engine/Json.h>

namespace game {

class Game_app;

// The library's start-up call: writes the start-up debug line under the tag
// "main", registers the host's native callback and creates the one
// application object (never destroyed). A second call returns the same object.
Game_app& start_up();

// The process-wide game variables by their names in the code (the runner's
// "state" object).
void dump_process_state(eng::Json& state);

} // namespace game
