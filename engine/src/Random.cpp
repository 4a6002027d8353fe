#include "engine/Random.h"

#include <mutex>
#include <random>

namespace eng {
namespace {

// Locked, so that a draw from any thread is safe; the game draws on the main
// loop thread only, and the cost of an uncontended lock is negligible there.
std::mutex randomMutex;
std::mt19937 generator{1u};

} // namespace

void seedRandom(std::uint32_t seed) {
    std::lock_guard lock(randomMutex);
    generator.seed(seed);
}

std::uint32_t random32() {
    std::lock_guard lock(randomMutex);
    return static_cast<std::uint32_t>(generator());
}

} // namespace eng
