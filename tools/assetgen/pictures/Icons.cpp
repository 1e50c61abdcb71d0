/*
 * Draws each pictogram with plain paths in a small unit space that drawIcon() moves and scales to
 * the wanted place. Since line widths go through the same scale, an icon keeps its proportions at
 * every size: a 0.08 line is 8 units wide at size 100. The shapes set no colour and hand over an
 * empty path to one another, because each fill or stroke without "preserve" clears it. Many
 * overlap a fill with a stroke or another fill, so a translucent source would show darker seams.
 */
#include "Icons.h"

#include "ColorSymbols.h"
#include "Paint.h"

#include <cmath>
#include <numbers>

namespace assetgen {
namespace {

constexpr double kPi = std::numbers::pi;

void strokeStyle(cairo_t* cr, double width) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// Everything below draws in a unit square from -0.5 to 0.5, scaled by the caller's size.
void play(cairo_t* cr) {
    cairo_move_to(cr, -0.26, -0.36);
    cairo_line_to(cr, 0.38, 0.0);
    cairo_line_to(cr, -0.26, 0.36);
    cairo_close_path(cr);
    strokeStyle(cr, 0.08);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void retry(cairo_t* cr) {
    // A clockwise ring open at the top, its head at the upper-left end pointing into the gap.
    constexpr double radius = 0.3;
    // With y downward, angles grow clockwise and -0.5 pi is the top. The ring starts 0.45 radians
    // after the top and ends 0.55 before it, which leaves a gap of 1 radian.
    const double start = -0.5 * kPi + 0.45;
    const double end = 1.5 * kPi - 0.55;
    strokeStyle(cr, 0.12);
    cairo_arc(cr, 0.0, 0.0, radius, start, end);
    cairo_stroke(cr);
    // (px, py) is the end of the ring, (tx, ty) the direction of travel there and (nx, ny) the
    // direction away from the centre, both of length 1.
    const double px = radius * std::cos(end);
    const double py = radius * std::sin(end);
    const double tx = -std::sin(end);
    const double ty = std::cos(end);
    const double nx = std::cos(end);
    const double ny = std::sin(end);
    // The head reaches 0.2 ahead of the ring's end and 0.04 behind it, which hides the round line
    // cap, and 0.16 to each side. Its tip comes to about (0.01, -0.36), in the gap.
    cairo_move_to(cr, px + tx * 0.2, py + ty * 0.2);
    cairo_line_to(cr, px - tx * 0.04 + nx * 0.16, py - ty * 0.04 + ny * 0.16);
    cairo_line_to(cr, px - tx * 0.04 - nx * 0.16, py - ty * 0.04 - ny * 0.16);
    cairo_close_path(cr);
    strokeStyle(cr, 0.05);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void video(cairo_t* cr) {
    roundedRect(cr, -0.44, -0.24, 0.58, 0.48, 0.1);
    cairo_fill(cr);
    // The lens starts at 0.18, but its stroke reaches back to 0.15, leaving a slit of 0.01 beside
    // the body that ends at 0.14.
    cairo_move_to(cr, 0.18, -0.02);
    cairo_line_to(cr, 0.44, -0.2);
    cairo_line_to(cr, 0.44, 0.2);
    cairo_line_to(cr, 0.18, 0.02);
    cairo_close_path(cr);
    strokeStyle(cr, 0.06);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void trophy(cairo_t* cr) {
    // Cup, handles, stem and base.
    cairo_move_to(cr, -0.26, -0.38);
    cairo_line_to(cr, 0.26, -0.38);
    cairo_curve_to(cr, 0.26, 0.02, 0.14, 0.1, 0.0, 0.1);
    cairo_curve_to(cr, -0.14, 0.1, -0.26, 0.02, -0.26, -0.38);
    cairo_close_path(cr);
    cairo_fill(cr);
    strokeStyle(cr, 0.07);
    cairo_arc(cr, -0.26, -0.2, 0.12, 0.5 * kPi, 1.5 * kPi);
    cairo_stroke(cr);
    // The right handle mirrors the left one, so it must run anticlockwise from bottom to top; a
    // plain cairo_arc would go round the left side instead.
    cairo_arc_negative(cr, 0.26, -0.2, 0.12, 0.5 * kPi, -0.5 * kPi);
    cairo_stroke(cr);
    // The stem overlaps the cup above and the base below by 0.02, so no seam shows between them.
    cairo_rectangle(cr, -0.05, 0.08, 0.1, 0.18);
    cairo_fill(cr);
    roundedRect(cr, -0.22, 0.24, 0.44, 0.14, 0.04);
    cairo_fill(cr);
}

void shop(cairo_t* cr) {
    // A shopping bag with its handle.
    cairo_move_to(cr, -0.32, -0.12);
    cairo_line_to(cr, 0.32, -0.12);
    cairo_line_to(cr, 0.36, 0.4);
    cairo_line_to(cr, -0.36, 0.4);
    cairo_close_path(cr);
    strokeStyle(cr, 0.05);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    strokeStyle(cr, 0.08);
    // From pi to 2 pi the arc passes over the top. Its centre lies on the bag's upper edge, so
    // both ends meet the bag.
    cairo_arc(cr, 0.0, -0.12, 0.17, kPi, 2.0 * kPi);
    cairo_stroke(cr);
}

void like(cairo_t* cr) {
    // A thumb up: the fist, the raised thumb and the cuff.
    roundedRect(cr, -0.42, -0.04, 0.17, 0.44, 0.05);
    cairo_fill(cr);
    cairo_move_to(cr, -0.2, -0.02);
    cairo_line_to(cr, -0.04, -0.22);
    cairo_curve_to(cr, 0.0, -0.30, 0.0, -0.42, 0.06, -0.44);
    cairo_curve_to(cr, 0.16, -0.44, 0.2, -0.3, 0.14, -0.08);
    cairo_line_to(cr, 0.34, -0.08);
    cairo_curve_to(cr, 0.46, -0.08, 0.46, 0.04, 0.4, 0.08);
    cairo_curve_to(cr, 0.46, 0.14, 0.42, 0.24, 0.36, 0.24);
    cairo_curve_to(cr, 0.4, 0.32, 0.34, 0.4, 0.26, 0.4);
    cairo_line_to(cr, -0.2, 0.4);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void gear(cairo_t* cr) {
    constexpr int teeth = 8;
    cairo_new_sub_path(cr);
    for (int i = 0; i < teeth; ++i) {
        const double a = i * 2.0 * kPi / teeth;
        // Eight teeth stand 45 degrees apart and w is about 12.4 degrees. A tooth spans 2w at the
        // root and 1.4w at the tip, and the straight lines Cairo adds between consecutive arcs
        // become its sloping sides.
        const double w = kPi / teeth * 0.55;
        cairo_arc(cr, 0.0, 0.0, 0.30, a - 2.0 * w, a - w);
        cairo_arc(cr, 0.0, 0.0, 0.44, a - w * 0.7, a + w * 0.7);
        cairo_arc(cr, 0.0, 0.0, 0.30, a + w, a + 2.0 * w);
    }
    cairo_close_path(cr);
    circle(cr, 0.0, 0.0, 0.13);
    // The hub circle runs in the same direction as the outline, so the winding rule would fill it.
    // Even-odd turns it into a hole, provided both lie in the same path. The default rule is put
    // back afterwards.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void grid(cairo_t* cr) {
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            // Tiles of 0.34 placed 0.42 apart leave gaps of 0.08 and reach from -0.38 to 0.38.
            roundedRect(cr, -0.38 + col * 0.42, -0.38 + row * 0.42, 0.34, 0.34, 0.08);
        }
    }
    cairo_fill(cr);
}

void share(cairo_t* cr) {
    strokeStyle(cr, 0.08);
    cairo_move_to(cr, 0.24, -0.26);
    cairo_line_to(cr, -0.22, 0.0);
    cairo_line_to(cr, 0.24, 0.26);
    // The lines are stroked before the discs are added; in one path the stroke would outline the
    // discs too and make them larger.
    cairo_stroke(cr);
    circle(cr, 0.24, -0.26, 0.14);
    circle(cr, -0.22, 0.0, 0.14);
    circle(cr, 0.24, 0.26, 0.14);
    cairo_fill(cr);
}

void home(cairo_t* cr) {
    cairo_move_to(cr, 0.0, -0.42);
    cairo_line_to(cr, 0.44, -0.02);
    cairo_line_to(cr, 0.32, -0.02);
    cairo_line_to(cr, 0.32, 0.4);
    // The doorway is a notch in the outline itself, 0.2 wide; the stroke narrows it to 0.15.
    cairo_line_to(cr, 0.1, 0.4);
    cairo_line_to(cr, 0.1, 0.14);
    cairo_line_to(cr, -0.1, 0.14);
    cairo_line_to(cr, -0.1, 0.4);
    cairo_line_to(cr, -0.32, 0.4);
    cairo_line_to(cr, -0.32, -0.02);
    cairo_line_to(cr, -0.44, -0.02);
    cairo_close_path(cr);
    strokeStyle(cr, 0.05);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void speaker(cairo_t* cr) {
    cairo_move_to(cr, -0.42, -0.13);
    cairo_line_to(cr, -0.24, -0.13);
    cairo_line_to(cr, 0.02, -0.36);
    cairo_line_to(cr, 0.02, 0.36);
    cairo_line_to(cr, -0.24, 0.13);
    cairo_line_to(cr, -0.42, 0.13);
    cairo_close_path(cr);
    strokeStyle(cr, 0.05);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    strokeStyle(cr, 0.07);
    // Each wave is stroked separately, because a second arc in the same path would be joined to
    // the first by a line. Both span 54 degrees above and below the axis.
    cairo_arc(cr, 0.04, 0.0, 0.17, -0.3 * kPi, 0.3 * kPi);
    cairo_stroke(cr);
    cairo_arc(cr, 0.04, 0.0, 0.32, -0.3 * kPi, 0.3 * kPi);
    cairo_stroke(cr);
}

void note(cairo_t* cr) {
    // Two beamed eighth notes.
    ellipse(cr, -0.22, 0.28, 0.14, 0.11);
    ellipse(cr, 0.26, 0.2, 0.14, 0.11);
    cairo_fill(cr);
    strokeStyle(cr, 0.07);
    cairo_move_to(cr, -0.1, 0.27);
    cairo_line_to(cr, -0.1, -0.26);
    cairo_move_to(cr, 0.38, 0.19);
    cairo_line_to(cr, 0.38, -0.36);
    cairo_stroke(cr);
    // The beam's ends line up with the outer edges of the stems: -0.1 and 0.38, each widened by
    // half the 0.07 line, give -0.135 and 0.415.
    cairo_move_to(cr, -0.135, -0.22);
    cairo_line_to(cr, 0.415, -0.40);
    cairo_line_to(cr, 0.415, -0.27);
    cairo_line_to(cr, -0.135, -0.09);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void check(cairo_t* cr) {
    strokeStyle(cr, 0.15);
    cairo_move_to(cr, -0.32, 0.02);
    cairo_line_to(cr, -0.08, 0.26);
    cairo_line_to(cr, 0.34, -0.22);
    cairo_stroke(cr);
}

// Both bars go into one stroke, so their crossing is painted once even with a translucent source.
void cross(cairo_t* cr) {
    strokeStyle(cr, 0.15);
    cairo_move_to(cr, -0.26, -0.26);
    cairo_line_to(cr, 0.26, 0.26);
    cairo_move_to(cr, 0.26, -0.26);
    cairo_line_to(cr, -0.26, 0.26);
    cairo_stroke(cr);
}

// The four colour symbols in the places of the four colour buttons: the switch that shows them.
void symbols(cairo_t* cr) {
    strokeStyle(cr, 0.075);
    for (int colorIndex = 1; colorIndex <= 4; ++colorIndex) {
        // Odd colours go left and even ones right, 1 and 2 above 3 and 4. Centres 0.46 apart leave
        // 0.1 between the 0.36 squares.
        const double x = colorIndex % 2 == 1 ? -0.23 : 0.23;
        const double y = colorIndex <= 2 ? -0.23 : 0.23;
        cairo_new_path(cr);
        colorSymbolPath(cr, colorIndex, x, y, 0.36);
        cairo_stroke(cr);
    }
}

} // namespace

// size must not be zero, since Cairo rejects a scale of zero and puts the context into an error
// state.
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size, size);
    // cairo_save does not cover the path, so a path left by the caller would otherwise be painted
    // along with the icon.
    cairo_new_path(cr);
    switch (icon) {
    case Icon::Play:
        play(cr);
        break;
    case Icon::Retry:
        retry(cr);
        break;
    case Icon::Video:
        video(cr);
        break;
    case Icon::Trophy:
        trophy(cr);
        break;
    case Icon::Shop:
        shop(cr);
        break;
    case Icon::Like:
        like(cr);
        break;
    case Icon::Gear:
        gear(cr);
        break;
    case Icon::Grid:
        grid(cr);
        break;
    case Icon::Share:
        share(cr);
        break;
    case Icon::Home:
        home(cr);
        break;
    case Icon::Speaker:
        speaker(cr);
        break;
    case Icon::Note:
        note(cr);
        break;
    case Icon::Check:
        check(cr);
        break;
    case Icon::Cross:
        cross(cr);
        break;
    case Icon::Symbols:
        symbols(cr);
        break;
    }
    cairo_restore(cr);
}

} // namespace assetgen
