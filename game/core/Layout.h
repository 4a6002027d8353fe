// The game's coordinate space. Tables give places as design points on a
// 768 x 1024 portrait screen; the screens turn them into view points with
// the layout factors sx = visible width / kDesignWidth and sy = visible
// height / kDesignHeight.
#pragma once

#include <engine/Geometry.h>

namespace game {

inline constexpr float kDesignWidth = 768.0f;
inline constexpr float kDesignHeight = 1024.0f;

// Where elements that are done with are parked instead of being removed:
// far right and above, set as it stands (not scaled by sx, sy). Hit tests
// use current boxes, so nothing parked here can be touched.
inline constexpr eng::Vec2 kParkPoint{2000.0f, 2000.0f};

} // namespace game
