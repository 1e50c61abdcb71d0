// Color3B / Color4B: 8-bit RGB(A) colors. A node's color multiplies its picture (a tint). Header
// only.
#pragma once

#include <cstdint>

namespace engine {

// Each channel starts at 255, so a default color is white, which as a multiplying tint leaves the
// picture unchanged.
struct Color3B {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t pr, std::uint8_t pg, std::uint8_t pb) : r(pr), g(pg), b(pb) {}
    constexpr bool operator==(const Color3B&) const = default;

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
    static constexpr Color3B magenta() { return {255, 0, 255}; }
};

// The fourth channel also starts at 255, so a default color is opaque white.
struct Color4B {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t pr, std::uint8_t pg, std::uint8_t pb, std::uint8_t pa)
        : r(pr), g(pg), b(pb), a(pa) {}
    // Adds an alpha to an RGB color: black with 128 gives {0, 0, 0, 128}, about half opaque.
    constexpr Color4B(Color3B c, std::uint8_t pa) : r(c.r), g(c.g), b(c.b), a(pa) {}
    constexpr bool operator==(const Color4B&) const = default;
};

} // namespace engine
