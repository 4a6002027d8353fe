// Observable events of the engine ("scene", "music", "store", "input",
// "particle", "host", ...). The headless runner writes them as its trace;
// nothing else depends on them. May be called from any thread: the sink
// must be thread-safe.
#pragma once

#include <functional>
#include <string_view>

namespace eng::trace {

using Sink = std::function<void(std::string_view kind, std::string_view detail)>;

// The runtime installs the sink (RuntimeDef::trace); without one, events go
// nowhere.
void emit(std::string_view kind, std::string_view detail = {});

} // namespace eng::trace
