// What the runner's state dump shows of the game: the running game's state by
// its names in the code, and the fields of the screen a layer is.
#pragma once

#include <core/StateJson.h>
#include <engine/Node.h>

namespace game {

// The running application's game state by its names in the code (the runner's
// "state" object).
void dump_process_state(Json& state);

// The state dump's "screen" object of a layer: the fields of the game's
// screen that it is, with its timers and panel. False, and nothing written,
// for a node that is not one of the game's screens.
bool dump_screen(const eng::Node& layer, Json& out);

} // namespace game
