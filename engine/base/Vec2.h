// Vec2: a point or offset in design points (y up). Header only, no dependencies.
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // The caller keeps s non-zero; nothing is checked here.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Compares both components exactly, with no tolerance, so two positions reached by different
    // roundings may differ; a NaN component makes a vector unequal even to itself.
    constexpr bool operator==(const Vec2&) const = default;

    // hypot avoids overflow from squaring large components; (3, 4) gives 5.
    float length() const { return std::hypot(x, y); }
};

} // namespace engine
