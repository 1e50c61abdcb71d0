// QuadGeometry: pixel arithmetic on the quads the renderer sends, in output pixels (y down): the
// area a convex quad colors inside a rectangle (what a frame costs the rasterizer), whether a quad
// is an axis-aligned rectangle, the pixels it wholly covers (what an opaque quad hides), the
// texture coordinates of any point of its plane, and a rectangle less others as rectangles. Pure
// arithmetic on floats; the corners come in drawing order (each next to the one before). Depends on
// base and ShowAllViewport's PixelRect.
#pragma once

#include "engine/base/Vec2.h"
#include "engine/render/ShowAllViewport.h"

#include <vector>

namespace engine {

struct PixelBounds {
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
};

class QuadGeometry {
public:
    using Quad = Vec2[4];

    static PixelBounds bounds(const Quad& quad);
    // The area of the quad inside `rect`, in pixels (the quad clipped to it).
    static double areaWithin(const Quad& quad, const PixelRect& rect);
    // True when the quad is a rectangle with sides along the axes.
    static bool isAxisAligned(const Quad& quad);
    // The whole pixels inside an axis-aligned quad and `clip`; empty for a thinner quad.
    static PixelRect coveredPixels(const Quad& quad, const PixelRect& clip);
    // The whole pixels the quad may touch, a pixel of margin around its bounds, inside `clip`.
    static PixelRect touchedPixels(const Quad& quad, const PixelRect& clip);
    // The texture coordinates at `point` of the affine map that takes corner i to uv[i] (the
    // first, second and fourth corners decide it). A degenerate quad gives uv[0].
    static Vec2 uvAt(const Quad& quad, const Vec2 (&uv)[4], Vec2 point);

    static PixelRect intersect(const PixelRect& a, const PixelRect& b);
    // `from` less the `holes`, as rectangles that do not overlap (appended to `out`).
    static void subtract(const PixelRect& from, const std::vector<PixelRect>& holes,
                         std::vector<PixelRect>& out);
    static bool contains(const PixelRect& outer, const PixelRect& inner);
};

} // namespace engine
