/*
 * Tests rectangles for containment and overlap, and maps, combines and inverts 2D affine
 * transforms. The product and the inverse both follow x' = a*x + c*y + tx and y' = b*x + d*y + ty.
 */
#include "engine/Geometry.h"

#include <algorithm>
#include <cmath>

namespace eng {

bool rectContainsPoint(const Rect& r, Vec2 p) {
    if (r.isEmpty()) {
        return false;
    }
    return p.x >= r.minX() && p.x <= r.maxX() && p.y >= r.minY() && p.y <= r.maxY();
}

bool rectsOverlap(const Rect& a, const Rect& b) {
    // Closed intervals: touching edges overlap, and a box without area still
    // overlaps any box around its point.
    return !(a.maxX() < b.minX() || b.maxX() < a.minX() || a.maxY() < b.minY() || b.maxY() < a.minY());
}

// Gives the axis-aligned box around the four mapped corners, so a unit square turned by 45 degrees
// yields a box about 1.41 wide.
Rect Transform::apply(const Rect& r) const {
    const Vec2 p[4] = {apply(Vec2{r.minX(), r.minY()}), apply(Vec2{r.maxX(), r.minY()}),
                       apply(Vec2{r.minX(), r.maxY()}), apply(Vec2{r.maxX(), r.maxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// The result applies o first, then this transform; swapping the operands changes it.
Transform Transform::operator*(const Transform& o) const {
    Transform t;
    t.a = a * o.a + c * o.b;
    t.b = b * o.a + d * o.b;
    t.c = a * o.c + c * o.d;
    t.d = b * o.c + d * o.d;
    t.tx = a * o.tx + c * o.ty + tx;
    t.ty = b * o.tx + d * o.ty + ty;
    return t;
}

Transform Transform::inverse() const {
    const float det = a * d - b * c;
    if (det == 0.0f || !std::isfinite(det)) {
        return identity();
    }
    Transform t;
    t.a = d / det;
    t.b = -b / det;
    t.c = -c / det;
    t.d = a / det;
    t.tx = (c * ty - d * tx) / det;
    t.ty = (b * tx - a * ty) / det;
    return t;
}

} // namespace eng
