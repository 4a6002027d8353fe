// Screens describe their own scalar state for the runner's state dump.
#pragma once

#include <core/StateJson.h>

namespace game {

class Dumpable {
  public:
    virtual ~Dumpable() = default;
    // Fills `screen` (a JSON object) with the screen's fields under the
    // names the code uses, e.g. "side_page", "last_touch": [x, y],
    // "timers": [...], "panel": {"class": ..., "is_open": 0|1}.
    virtual void dump_state(Json& screen) const = 0;
};

} // namespace game
