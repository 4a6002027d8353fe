// Plain value types of the 2-D space: points, sizes, boxes, colours and
// affine transforms. Engine coordinates have their origin at the bottom left,
// y up; rotations are in degrees, clockwise.
#pragma once

#include <cstdint>

namespace eng {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

// An axis-aligned box given by its lower-left corner and its size.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}

    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    // A box without area: it is never hit by a touch.
    constexpr bool isEmpty() const { return size.width <= 0.0f || size.height <= 0.0f; }
    constexpr bool operator==(const Rect&) const = default;
};

// Touch test: the point lies in the box, edges included. An empty box
// occupies no area and is never hit.
bool rectContainsPoint(const Rect& r, Vec2 p);

// Overlap test: the boxes intersect, touching edges included. An empty box
// overlaps every box that contains its point.
bool rectsOverlap(const Rect& a, const Rect& b);

struct Color3B {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

struct Color4B {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

// 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Transform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static constexpr Transform identity() { return {}; }

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Axis-aligned box around the transformed corners of r.
    Rect apply(const Rect& r) const;
    // this after other: (this * other).apply(p) == this->apply(other.apply(p)).
    Transform operator*(const Transform& other) const;
    // The inverse; a singular transform (scale 0) yields the identity.
    Transform inverse() const;
};

} // namespace eng
