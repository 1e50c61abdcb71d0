#include "WorldPictures.h"

#include "Paint.h"

#include <cmath>
#include <numbers>

namespace assetgen {
namespace {

constexpr Rgb kStarGold = rgb255(255, 206, 72);
constexpr Rgb kStarShine = rgb255(255, 240, 170);
constexpr Rgb kStarEdge = rgb255(214, 128, 24);

// Adds a soft radial falloff, opaque white in the middle, as a source for an ellipse.
void setGlowSource(cairo_t* cr, double cx, double cy, double rx, double ry, double peak) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1.0);
    // Roughly Gaussian stops: smooth at any scale the pulse gives it.
    for (int i = 0; i <= 8; ++i) {
        const double t = i / 8.0;
        cairo_pattern_add_color_stop_rgba(glow, t, 1, 1, 1,
                                          peak * std::exp(-4.0 * t * t) * (1.0 - t * t));
    }
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, 1.0 / rx, 1.0 / ry);
    cairo_matrix_translate(&m, -cx, -cy);
    cairo_pattern_set_matrix(glow, &m);
    cairo_set_source(cr, glow);
    cairo_pattern_destroy(glow);
}

void goldStar(cairo_t* cr, double cx, double cy, double outer) {
    roundStar(cr, cx, cy, outer, outer * 0.5);
    fillPreserveStroke(cr, kStarGold, kStarEdge, outer * 0.12);
    // A shine on the upper left arm keeps it lively at small sizes.
    roundStar(cr, cx - outer * 0.08, cy - outer * 0.1, outer * 0.5, outer * 0.25);
    setColor(cr, kStarShine, 0.9);
    cairo_fill(cr);
    circle(cr, cx - outer * 0.18, cy - outer * 0.14, outer * 0.08);
    setColor(cr, gray(1.0));
    cairo_fill(cr);
}

} // namespace

Canvas drawWhitePixel() {
    Canvas canvas(1, 1);
    setColor(canvas.cr(), gray(1.0));
    cairo_paint(canvas.cr());
    return canvas;
}

Canvas drawBackgroundOverlay() {
    // Tinted black by the game, so only coverage counts: a vignette and two rows of far hills.
    constexpr int w = 640;
    constexpr int h = 1136;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* vignette =
        cairo_pattern_create_radial(w / 2.0, h * 0.45, 260, w / 2.0, h * 0.45, 760);
    cairo_pattern_add_color_stop_rgba(vignette, 0.0, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(vignette, 0.6, 0, 0, 0, 0.22);
    cairo_pattern_add_color_stop_rgba(vignette, 1.0, 0, 0, 0, 0.5);
    cairo_set_source(cr, vignette);
    cairo_paint(cr);
    cairo_pattern_destroy(vignette);

    const auto hills = [&](double base, double amplitude, double wavelength, double phase,
                           double alpha) {
        cairo_move_to(cr, 0, h);
        for (int x = 0; x <= w; x += 4) {
            const double t = x / wavelength * 2.0 * std::numbers::pi + phase;
            const double y = base - amplitude * (0.6 * std::sin(t) + 0.4 * std::sin(t * 2.3 + 1));
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        setColor(cr, gray(0.0), alpha);
        cairo_fill(cr);
    };
    hills(h - 250, 36, 520, 0.4, 0.16);
    hills(h - 170, 28, 330, 2.1, 0.22);
    hills(h - 95, 20, 240, 4.0, 0.28);
    return canvas;
}

Canvas drawPlayerFrame() {
    // The player node only carries the skin child at its centre (24, 24) and gives the
    // 48 x 48 box of the star pick-up test; it shows nothing of its own.
    return Canvas(48, 48);
}

Canvas drawPlatform() {
    // 120 x 24: 40 points of air between neighbours 160 apart, so the landing test's 22-point
    // tolerance never reaches a neighbour; a grey lip under a white top reads as a slab under
    // any tint.
    constexpr double w = 120;
    constexpr double h = 24;
    Canvas canvas(static_cast<int>(w), static_cast<int>(h));
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 1, 2, w - 2, h - 3, 10);
    setColor(cr, gray(0.70));
    cairo_fill(cr);
    roundedRect(cr, 1, 1, w - 2, h - 8, 9);
    setColor(cr, gray(1.0));
    cairo_fill(cr);
    // A row of small studs along the lip gives the slab a crafted, toy-like edge.
    for (int i = 0; i < 5; ++i) {
        circle(cr, 24 + i * 18, h - 4.5, 1.8);
    }
    setColor(cr, gray(0.52));
    cairo_fill(cr);
    return canvas;
}

Canvas drawPlatformGlow() {
    constexpr double w = 220;
    constexpr double h = 90;
    Canvas canvas(static_cast<int>(w), static_cast<int>(h));
    cairo_t* cr = canvas.cr();
    setGlowSource(cr, w / 2, h / 2, w / 2, h / 2, 1.0);
    cairo_paint(cr);
    return canvas;
}

Canvas drawDottedLine() {
    // Made at the low platform row (design y 668) and centred there, so canvas row
    // (1336 - y) is design height y: a column of dots from the floor up to a flag at y 930.
    constexpr int w = 48;
    constexpr int h = 1336;
    constexpr double axis = w / 2.0;
    constexpr double flagTop = h - 930;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    for (double y = flagTop + 64; y < h - 16; y += 18) {
        circle(cr, axis, y, 3.5);
    }
    setColor(cr, gray(1.0));
    cairo_fill(cr);
    // Pole and pennant with a star cut out: a best-score flag.
    roundedRect(cr, axis - 2.5, flagTop, 5, 70, 2.5);
    setColor(cr, gray(1.0));
    cairo_fill(cr);
    cairo_move_to(cr, axis + 2, flagTop + 2);
    cairo_line_to(cr, w - 2, flagTop + 15);
    cairo_line_to(cr, axis + 2, flagTop + 30);
    cairo_close_path(cr);
    cairo_fill(cr);
    star(cr, axis + 9, flagTop + 15.5, 6, 2.6);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    circle(cr, axis, flagTop, 4);
    setColor(cr, gray(1.0));
    cairo_fill(cr);
    return canvas;
}

Canvas drawSpark() {
    // A four-point twinkle in a soft halo: a spark when small, a flash when scaled to 5.
    constexpr double s = 32;
    Canvas canvas(static_cast<int>(s), static_cast<int>(s));
    cairo_t* cr = canvas.cr();
    setGlowSource(cr, s / 2, s / 2, s / 2, s / 2, 0.55);
    cairo_paint(cr);
    star(cr, s / 2, s / 2, s / 2 - 1, 3.2, 4);
    setColor(cr, gray(1.0));
    cairo_fill(cr);
    circle(cr, s / 2, s / 2, 4.5);
    cairo_fill(cr);
    return canvas;
}

Canvas drawIngameStar() {
    // 48 x 48, like the player's box, so a star riding 50 above the landing platform always
    // touches the player and one a platform away never does.
    Canvas canvas(48, 48);
    goldStar(canvas.cr(), 24, 25.5, 22);
    return canvas;
}

Canvas drawIconStar() {
    // The game centres this picture at the right end of the star count and 30 points below
    // its middle; the star is drawn off-centre so that it sits just after the digits, level
    // with them.
    Canvas canvas(128, 120);
    goldStar(canvas.cr(), 64 + 36, 60 - 30, 26);
    return canvas;
}

} // namespace assetgen
