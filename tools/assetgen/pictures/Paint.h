// Paint: small Cairo path and colour helpers shared by every picture (rounded rectangles, stars,
// discs, the game's palette). Paths are added to the current path; callers fill or stroke.
// Depends on Cairo.
#pragma once

#include <cairo.h>

namespace assetgen {

struct Rgb {
    double r = 1.0;
    double g = 1.0;
    double b = 1.0;
};

// From 0..255 components, as the game writes its colours.
constexpr Rgb rgb255(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}
constexpr Rgb gray(double level) {
    return {level, level, level};
}

// The game's night-sky background and its four platform colours, in palette order 1..4.
inline constexpr Rgb kNightSky = rgb255(55, 9, 47);
inline constexpr Rgb kPalette[4] = {rgb255(208, 200, 177), rgb255(230, 166, 42),
                                    rgb255(38, 174, 160), rgb255(230, 65, 64)};
// Dark line colour of every drawing: stays dark under any tint, since a tint multiplies.
inline constexpr Rgb kInk = rgb255(42, 16, 46);

void setColor(cairo_t* cr, Rgb color, double alpha = 1.0);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void circle(cairo_t* cr, double cx, double cy, double radius);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// A star of `points` tips, the first one pointing up.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5);
// A star with rounded tips: softer and friendlier at small sizes.
void roundStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5);
void fillPreserveStroke(cairo_t* cr, Rgb fill, Rgb line, double width);

} // namespace assetgen
