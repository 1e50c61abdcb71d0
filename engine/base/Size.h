// Size: a width and height in design points. Header only.
#pragma once

#include "engine/base/Vec2.h"

namespace engine {

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr Vec2 toVec2() const { return {width, height}; }
    constexpr bool operator==(const Size&) const = default;
};

} // namespace engine
