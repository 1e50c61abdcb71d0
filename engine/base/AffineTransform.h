// AffineTransform: 2D affine map x' = a*x + c*y + tx, y' = b*x + d*y + ty. Header only.
#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

#include <cmath>
#include <numbers>

namespace engine {

struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static constexpr AffineTransform identity() { return {}; }

    // A node's place in its parent: scaled, then turned clockwise on a y-up screen by `degrees`
    // about its anchor (in its own points), which lands on `origin`.
    static AffineTransform place(Vec2 origin, Vec2 anchor, float scaleX, float scaleY,
                                 float degrees) {
        const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
        const auto cosine = static_cast<float>(std::cos(radians));
        const auto sine = static_cast<float>(std::sin(radians));
        AffineTransform t;
        t.a = cosine * scaleX;
        t.b = -sine * scaleX;
        t.c = sine * scaleY;
        t.d = cosine * scaleY;
        t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
        t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
        return t;
    }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // this after other: first `other`, then this.
    constexpr AffineTransform operator*(const AffineTransform& o) const {
        // The other map's translation passes through this one's linear part before tx and ty are
        // added: a scale by 2 after a move by 3 has tx 6.
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    AffineTransform inverse() const {
        const float det = a * d - b * c;
        // A zero determinant squeezes the plane onto a line or a point, which cannot be undone;
        // the caller gets the identity and no error.
        if (det == 0.0f) {
            return identity();
        }
        const float inv = 1.0f / det;
        // The new translation undoes the old one in the inverted scale: scale 2 with tx 6 gives
        // scale 0.5 with tx -3, so 10 goes to 26 and back to 10.
        return {
            d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }

    // The axis-aligned box around the transformed rectangle.
    Rect applyToRect(const Rect& r) const {
        // A rotation or a flip can make any corner the outermost, so all four are compared.
        const Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                           apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
        float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
        for (const Vec2& q : p) {
            minX = std::fmin(minX, q.x);
            maxX = std::fmax(maxX, q.x);
            minY = std::fmin(minY, q.y);
            maxY = std::fmax(maxY, q.y);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }
};

} // namespace engine
