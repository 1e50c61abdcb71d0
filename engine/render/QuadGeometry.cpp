/*
 * Measures quads in floats and turns them into whole-pixel rectangles, keeping no state between
 * calls. The area comes from cutting the quad along the four sides of a rectangle and summing over
 * the corners left. Pixel rectangles come from the quad's bounds, rounded inward where a pixel
 * must be wholly covered and outward where it may merely be touched, then cut to a clip.
 * Rectangles are half-open: x + w is the first column outside, so neighbors can share an edge
 * value without sharing a pixel.
 */
#include "engine/render/QuadGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// One edge of the clip: points with side(p) >= 0 are kept.
template <typename Side, typename Cut>
int clipPolygon(const Vec2* in, int count, Vec2* out, Side side, Cut cut) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const Vec2 a = in[i];
        const Vec2 b = in[(i + 1) % count];
        const float sa = side(a);
        const float sb = side(b);
        if (sa >= 0.0f) {
            out[kept++] = a;
        }
        // One end kept and the other not means the edge crosses the line, at the fraction sa / (sa
        // - sb) of the way from a: sa = 3 and sb = -1 give 0.75. The divisor cannot be zero here,
        // as the two sides differ.
        if ((sa >= 0.0f) != (sb >= 0.0f)) {
            out[kept++] = cut(a, b, sa / (sa - sb));
        }
    }
    return kept;
}

Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}

} // namespace

PixelBounds QuadGeometry::bounds(const Quad& quad) {
    PixelBounds b{quad[0].x, quad[0].y, quad[0].x, quad[0].y};
    for (const Vec2& p : quad) {
        b.minX = std::min(b.minX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxX = std::max(b.maxX, p.x);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

double QuadGeometry::areaWithin(const Quad& quad, const PixelRect& rect) {
    if (rect.empty()) {
        return 0.0;
    }
    // Four cuts add at most one corner each: 4 + 4.
    Vec2 a[8];
    Vec2 b[8];
    for (int i = 0; i < 4; ++i) {
        a[i] = quad[i];
    }
    int n = 4;
    const auto left = static_cast<float>(rect.x);
    const auto top = static_cast<float>(rect.y);
    const auto right = static_cast<float>(rect.x + rect.w);
    const auto bottom = static_cast<float>(rect.y + rect.h);
    // The passes alternate a and b as input and output, so after the fourth the corners are back
    // in a. A quad wholly outside leaves n at 0, and the sum below stays 0.
    n = clipPolygon(
        a, n, b, [left](Vec2 p) { return p.x - left; }, lerp);
    n = clipPolygon(
        b, n, a, [right](Vec2 p) { return right - p.x; }, lerp);
    n = clipPolygon(
        a, n, b, [top](Vec2 p) { return p.y - top; }, lerp);
    n = clipPolygon(
        b, n, a, [bottom](Vec2 p) { return bottom - p.y; }, lerp);
    double twice = 0.0;
    for (int i = 0; i < n; ++i) {
        const Vec2 p = a[i];
        const Vec2 q = a[(i + 1) % n];
        twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    // The sum is twice the signed area; its sign depends on the winding, so mirrored quads need
    // the absolute value. Corners (0,0), (2,0), (2,3), (0,3) add 0 + 6 + 6 + 0 = 12, an area of 6.
    return std::abs(twice) / 2.0;
}

bool QuadGeometry::isAxisAligned(const Quad& quad) {
    // Sides alternate between horizontal and vertical, starting with either.
    const bool firstHorizontal = quad[0].y == quad[1].y;
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = quad[i];
        const Vec2 b = quad[(i + 1) % 4];
        const bool horizontal = (i % 2 == 0) == firstHorizontal;
        // Compared exactly: a side that is off by a rounding error already makes the quad count as
        // turned.
        if (horizontal ? a.y != b.y : a.x != b.x) {
            return false;
        }
    }
    return true;
}

PixelRect QuadGeometry::intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x);
    const int y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w);
    const int y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that do not meet would give a negative size; it is raised to zero.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void QuadGeometry::subtract(const PixelRect& from, const std::vector<PixelRect>& holes,
                            std::vector<PixelRect>& out) {
    if (from.empty()) {
        return;
    }
    // Bands between the holes' top and bottom edges; in each, the spans no hole crosses.
    std::vector<int> ys = {from.y, from.y + from.h};
    std::vector<PixelRect> inside;
    for (const PixelRect& h : holes) {
        const PixelRect c = intersect(h, from);
        if (!c.empty()) {
            inside.push_back(c);
            ys.push_back(c.y);
            ys.push_back(c.y + c.h);
        }
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<std::pair<int, int>> spans;
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        const int top = ys[i];
        const int bottom = ys[i + 1];
        spans.clear();
        for (const PixelRect& h : inside) {
            // Every hole edge inside `from` is in ys, so a hole either spans the band from top to
            // bottom or misses it.
            if (h.y <= top && h.y + h.h >= bottom) {
                spans.emplace_back(h.x, h.x + h.w);
            }
        }
        std::sort(spans.begin(), spans.end());
        int x = from.x;
        for (const auto& [left, right] : spans) {
            if (left > x) {
                out.push_back({x, top, left - x, bottom - top});
            }
            // Spans may nest: after 0 to 10, a span of 2 to 5 must not pull x back to 5.
            x = std::max(x, right);
        }
        if (x < from.x + from.w) {
            out.push_back({x, top, from.x + from.w - x, bottom - top});
        }
    }
}

bool QuadGeometry::contains(const PixelRect& outer, const PixelRect& inner) {
    return !outer.empty() && inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;
}

PixelRect QuadGeometry::coveredPixels(const Quad& quad, const PixelRect& clip) {
    if (!isAxisAligned(quad)) {
        return {};
    }
    const PixelBounds b = bounds(quad);
    // Rounded inward: sides at 2.3 and 7.9 give 3 and 7, the four columns 3 to 6.
    const auto x0 = static_cast<int>(std::ceil(b.minX));
    const auto y0 = static_cast<int>(std::ceil(b.minY));
    const auto x1 = static_cast<int>(std::floor(b.maxX));
    const auto y1 = static_cast<int>(std::floor(b.maxY));
    if (x1 <= x0 || y1 <= y0) {
        return {};
    }
    return intersect({x0, y0, x1 - x0, y1 - y0}, clip);
}

PixelRect QuadGeometry::touchedPixels(const Quad& quad, const PixelRect& clip) {
    const PixelBounds b = bounds(quad);
    // Far outside any output: clamp before converting.
    constexpr float kFar = 1.0e8f;
    // Rounded outward and one pixel more: 2.3 and 7.9 give 1 and 9. Within kFar the differences
    // below also fit an int.
    const auto x0 = static_cast<int>(std::clamp(std::floor(b.minX) - 1.0f, -kFar, kFar));
    const auto y0 = static_cast<int>(std::clamp(std::floor(b.minY) - 1.0f, -kFar, kFar));
    const auto x1 = static_cast<int>(std::clamp(std::ceil(b.maxX) + 1.0f, -kFar, kFar));
    const auto y1 = static_cast<int>(std::clamp(std::ceil(b.maxY) + 1.0f, -kFar, kFar));
    return intersect({x0, y0, x1 - x0, y1 - y0}, clip);
}

Vec2 QuadGeometry::uvAt(const Quad& quad, const Vec2 (&uv)[4], Vec2 point) {
    const Vec2 d1 = quad[1] - quad[0];
    const Vec2 d2 = quad[3] - quad[0];
    const float det = d1.x * d2.y - d1.y * d2.x;
    if (det == 0.0f) {
        return uv[0];
    }
    const Vec2 p = point - quad[0];
    // Solves p = a * d1 + b * d2 by Cramer's rule. Neither a nor b is held to 0..1, so a point
    // outside the quad continues the same map.
    const float a = (p.x * d2.y - p.y * d2.x) / det;
    const float b = (d1.x * p.y - d1.y * p.x) / det;
    return uv[0] + (uv[1] - uv[0]) * a + (uv[3] - uv[0]) * b;
}

} // namespace engine
