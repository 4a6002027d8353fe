// The value the state dumps are built from: a JSON value whose objects keep
// their fields in the order they were added, as the runner's dump shows them.
#pragma once

#include <nlohmann/json.hpp>

namespace game {

using Json = nlohmann::ordered_json;

} // namespace game
