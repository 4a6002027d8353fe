/*
 * Seeds and draws 32-bit numbers from one generator held in the engine state, with its mutex
 * serialising both.
 */
#include "engine/Random.h"

#include "EngineState.h"

#include <mutex>

namespace eng {

void seedRandom(std::uint32_t seed) {
    RandomSource& source = state().random;
    std::lock_guard lock(source.mutex);
    source.generator.seed(seed);
}

std::uint32_t random32() {
    RandomSource& source = state().random;
    std::lock_guard lock(source.mutex);
    // Drawing advances the shared generator, so the lock must still be held here.
    return static_cast<std::uint32_t>(source.generator());
}

} // namespace eng
