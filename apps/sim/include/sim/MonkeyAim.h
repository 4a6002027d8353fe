// Where a monkey session touches: its random source, points in tenths of a
// design unit (so that the script line written is exactly the point the
// replay reads), and the boxes of what handles touches in the running scene
// at that moment, read from the live scene graph through the engine alone.
#pragma once

#include <cstdint>
#include <engine/Geometry.h>
#include <string>
#include <vector>

namespace sim::monkey {

// splitmix64: small, fast, and the same numbers on every platform and
// standard library (the <random> distributions are not).
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // lo..hi, both included.
    std::int64_t range(std::int64_t lo, std::int64_t hi);
    // True with probability percent / 100.
    bool chance(int percent) { return range(0, 99) < percent; }

  private:
    std::uint64_t state_;
};

struct Point10 {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// "X Y" with one decimal each, as a script line takes it.
std::string pointText(const Point10& p);

// Something that handles touches: a box in the scene, clipped to the design
// area, and how often it is aimed at (an enabled menu item 4, a picture of a
// screen that listens to the whole screen 1).
struct Target {
    eng::Rect box;
    unsigned weight = 1;
};

// Every target of the running scene now (none without a scene).
std::vector<Target> touchTargets();
// One of targets by weight; null when there is none.
const Target* pickTarget(const std::vector<Target>& targets, Rng& rng);
// A point inside box (its middle when the box is thinner than a tenth).
Point10 pointIn(const eng::Rect& box, Rng& rng);
// Any point of the design area.
Point10 randomPoint(Rng& rng);

} // namespace sim::monkey
