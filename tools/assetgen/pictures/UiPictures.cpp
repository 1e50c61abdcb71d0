#include "UiPictures.h"

#include "Paint.h"

#include <numbers>

namespace assetgen {
namespace {

// Depth of the lip under every button face: enough to read as pressable, small enough to stay
// flat.
constexpr double kLipShare = 0.05;

void cutOut(cairo_t* cr, Icon icon, double cx, double cy, double size) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    drawIcon(cr, icon, cx, cy, size);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// A disc face over a darker lip, leaving the lip visible below the face.
void discFace(cairo_t* cr, double size, Rgb face, Rgb lip) {
    const double lipDepth = size * kLipShare;
    const double radius = (size - lipDepth) / 2.0 - 1.0;
    circle(cr, size / 2.0, size / 2.0 + lipDepth / 2.0, radius);
    setColor(cr, lip);
    cairo_fill(cr);
    circle(cr, size / 2.0, size / 2.0 - lipDepth / 2.0, radius);
    setColor(cr, face);
    cairo_fill(cr);
}

} // namespace

Canvas drawIconDisc(int size, Icon icon, double iconShare) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const double s = size;
    discFace(cr, s, gray(1.0), gray(0.72));
    cutOut(cr, icon, s / 2.0, s / 2.0 - s * kLipShare / 2.0, s * iconShare);
    return canvas;
}

Canvas drawColorButton() {
    // 150 x 150 so the 2 x 2 block, 160 apart, keeps a 10-point gap.
    constexpr double s = 150;
    constexpr double lip = 8;
    Canvas canvas(static_cast<int>(s), static_cast<int>(s));
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 2, 2 + lip, s - 4, s - 4 - lip, 34);
    setColor(cr, gray(0.70));
    cairo_fill(cr);
    roundedRect(cr, 2, 2, s - 4, s - 4 - lip, 34);
    setColor(cr, gray(1.0));
    cairo_fill(cr);
    // A soft inner bevel so four flat squares still read as four keys.
    roundedRect(cr, 14, 12, s - 28, s - 32 - lip, 24);
    cairo_set_line_width(cr, 3);
    setColor(cr, gray(0.88));
    cairo_stroke(cr);
    return canvas;
}

Canvas drawLikeButton() {
    // Not tinted: the share button's blue (109, 124, 234), which takes this place at game over.
    constexpr int s = 78;
    Canvas canvas(s, s);
    cairo_t* cr = canvas.cr();
    discFace(cr, s, rgb255(109, 124, 234), rgb255(66, 76, 170));
    setColor(cr, gray(1.0));
    drawIcon(cr, Icon::Like, s / 2.0, s / 2.0 - 2, s * 0.5);
    return canvas;
}

Canvas drawVideoButton() {
    // Not tinted; shown at scale 0.8 beside the retry button.
    constexpr int s = 150;
    Canvas canvas(s, s);
    cairo_t* cr = canvas.cr();
    discFace(cr, s, rgb255(230, 166, 42), rgb255(170, 100, 20));
    setColor(cr, gray(1.0));
    drawIcon(cr, Icon::Video, s / 2.0 - 4, s / 2.0 - 6, s * 0.5);
    // A star badge: the video pays in stars.
    roundStar(cr, s * 0.74, s * 0.72, 24, 12);
    fillPreserveStroke(cr, rgb255(255, 214, 80), kInk, 3.5);
    return canvas;
}

Canvas drawUnlocker() {
    // 100 x 150: the price label is centred at (50, 75) of this picture; a padlock above it and
    // a star below it say "locked, costs stars". Three-digit prices are wider than the card, so
    // its border leaves off where the price is and the digits never cross a line.
    constexpr double w = 100;
    constexpr double h = 150;
    constexpr Rgb cardFill = rgb255(84, 26, 78);
    Canvas canvas(static_cast<int>(w), static_cast<int>(h));
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 3, 3, w - 6, h - 6, 20);
    setColor(cr, cardFill);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, 44);
    cairo_rectangle(cr, 0, 106, w, h - 106);
    cairo_clip(cr);
    roundedRect(cr, 3, 3, w - 6, h - 6, 20);
    setColor(cr, rgb255(126, 58, 118));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    // Padlock.
    const Rgb lockColor = rgb255(178, 128, 172);
    cairo_set_line_width(cr, 5);
    setColor(cr, lockColor);
    cairo_arc(cr, w / 2, 20, 8, std::numbers::pi, 0);
    cairo_stroke(cr);
    roundedRect(cr, w / 2 - 14, 19, 28, 19, 5);
    cairo_fill(cr);
    circle(cr, w / 2, 27.5, 3);
    setColor(cr, cardFill);
    cairo_fill(cr);
    roundStar(cr, w / 2, h - 24, 14, 7);
    fillPreserveStroke(cr, rgb255(255, 206, 72), rgb255(214, 128, 24), 2.5);
    return canvas;
}

Canvas drawSelector() {
    // 150 x 150 frame drawn over an owned skin; tinted orange when worn, light when not.
    constexpr double s = 150;
    Canvas canvas(static_cast<int>(s), static_cast<int>(s));
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 5, 5, s - 10, s - 10, 30);
    cairo_set_line_width(cr, 8);
    setColor(cr, gray(1.0));
    cairo_stroke(cr);
    // A floor shadow under the hopping skin.
    ellipse(cr, s / 2, s / 2 + 24, 28, 6);
    setColor(cr, gray(0.0), 0.28);
    cairo_fill(cr);
    return canvas;
}

Canvas drawArrow() {
    // Points up; the gallery turns it to point left at the star count.
    constexpr double s = 90;
    Canvas canvas(static_cast<int>(s), static_cast<int>(s));
    cairo_t* cr = canvas.cr();
    cairo_move_to(cr, s / 2, 6);
    cairo_line_to(cr, s - 10, 46);
    cairo_line_to(cr, s / 2 + 14, 46);
    cairo_line_to(cr, s / 2 + 14, s - 8);
    cairo_line_to(cr, s / 2 - 14, s - 8);
    cairo_line_to(cr, s / 2 - 14, 46);
    cairo_line_to(cr, 10, 46);
    cairo_close_path(cr);
    fillPreserveStroke(cr, gray(1.0), gray(0.62), 5);
    return canvas;
}

Canvas drawTopShade() {
    // Hides the scrolling grid under the gallery's header: night sky down to below the star
    // count, then a soft fade.
    constexpr int w = 640;
    constexpr int h = 340;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(fade, 0.0, kNightSky.r, kNightSky.g, kNightSky.b, 1.0);
    cairo_pattern_add_color_stop_rgba(fade, 0.72, kNightSky.r, kNightSky.g, kNightSky.b, 1.0);
    cairo_pattern_add_color_stop_rgba(fade, 0.86, kNightSky.r, kNightSky.g, kNightSky.b, 0.55);
    cairo_pattern_add_color_stop_rgba(fade, 1.0, kNightSky.r, kNightSky.g, kNightSky.b, 0.0);
    cairo_set_source(cr, fade);
    cairo_paint(cr);
    cairo_pattern_destroy(fade);
    return canvas;
}

} // namespace assetgen
