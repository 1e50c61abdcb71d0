// SkinPainter: draws one character skin of 128 x 128 points from its SkinDesign. The game tints the
// whole picture with a palette colour, so the body is white, secondary parts are light or mid
// grey and the outline and face are near black: each skin stays itself under any tint. The
// soles sit 23 points below the centre: the game lands the player's centre 35 points above a
// platform's centre, 12 above the top of the 24-point platform.
// Depends on Cairo.
#pragma once

#include "Canvas.h"
#include "SkinDesign.h"

namespace assetgen {

inline constexpr int kSkinSize = 128;
inline constexpr double kSoleBelowCentre = 23.0;
inline constexpr double kGridScale = 1.55;
inline constexpr double kSmallestGridScale = 1.2;
// Parts are laid out on a 64-point grid with the soles at (32, 62.4).
inline constexpr double kSoleX = 32.0;
inline constexpr double kSoleY = 62.4;

class SkinPainter {
public:
    // Where a body sits in the picture; the parts attach to it.
    struct Frame {
        double cx;
        double top;
        double bottom;
        double halfWidth;
        double faceY;
    };

    explicit SkinPainter(const SkinDesign& design);
    Canvas paint() const;
    // Draws the skin with its soles at the origin, one grid point per unit: a caller scales and
    // places it in any picture.
    void draw(cairo_t* cr) const;

private:
    Canvas paintAt(double gridScale) const;
    void bodyPath(cairo_t* cr) const;
    void feet(cairo_t* cr) const;
    void ears(cairo_t* cr) const;
    void wingsAndFins(cairo_t* cr) const;
    void headwearBehind(cairo_t* cr) const;
    void headwearFront(cairo_t* cr) const;
    void marks(cairo_t* cr) const;
    void orbStars(cairo_t* cr) const;
    void eyes(cairo_t* cr) const;
    void mouth(cairo_t* cr) const;
    void neckwear(cairo_t* cr) const;

    SkinDesign design_;
    Frame frame_;
};

} // namespace assetgen
