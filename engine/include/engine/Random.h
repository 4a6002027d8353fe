// The one 32-bit random source of the game; seedable for reproducible runs.
#pragma once

#include <cstdint>

namespace eng {

void seedRandom(std::uint32_t seed);
std::uint32_t random32();

} // namespace eng
