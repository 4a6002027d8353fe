// What the runtime installs and puts back (engine/src/Runtime.cpp): the
// engine's own, not for game code, which reads the state through the public
// accessors.
#pragma once

#include "engine/Log.h"
#include "engine/Trace.h"

namespace eng::host {
class HostVM;
// Not owned. Null (the start) installs a host that has no class and no
// method, so every lookup fails as a missing method.
void setVM(HostVM* vm);
// Forgets every registered native.
void clearNatives();
} // namespace eng::host

namespace eng::log {
// Null restores the default sink (standard error). Not owned.
void setSink(Sink* sink);
} // namespace eng::log

namespace eng::trace {
// Empty: events go nowhere.
void setSink(Sink sink);
} // namespace eng::trace

namespace eng::particles {
// Particle systems are seeded by their creation order: a fresh process
// starts counting at 0.
void resetCreationCount();
} // namespace eng::particles

namespace eng::app {
// The language ("en") and the context attributes of a fresh process.
void resetProcessState();
} // namespace eng::app
