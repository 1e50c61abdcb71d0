/*
 * Draws one character with cairo from a SkinDesign, in grays and ink that leave the colour to a
 * later tint. The body type picks a frame (centre, top, bottom, half width, face height), and the
 * other parts place themselves relative to it, so an ear or a hat fits bodies of different sizes.
 * paint() tries decreasing scales, paintAt() sets up the canvas and the transform, and draw()
 * calls the part methods from back to front. The parts share one cairo context, so each has to
 * leave its path empty and its clip and transform undone for the next.
 */
#include "SkinPainter.h"

#include "Paint.h"

#include <cmath>
#include <numbers>

namespace assetgen {
namespace {

constexpr double kPi = std::numbers::pi;
// Outline width in grid units rather than canvas units, so lines get thinner together with the
// shapes when paint() lowers the scale.
constexpr double kLine = 2.2;

// Shades of the family: tinted, each stays a lighter or darker step of the same colour.
constexpr double kBodyShade = 1.0;
constexpr double kSoftShade = 0.84;
constexpr double kMidShade = 0.62;
constexpr double kDeepShade = 0.40;

// Paints the path the caller has just built. The line is centred on that path, so a part reaches
// 1.1 units further out on every side than its coordinates say.
void outlined(cairo_t* cr, double shade) {
    fillPreserveStroke(cr, gray(shade), kInk, kLine);
}

// cairo_fill consumes the path, so a shape needed a second time has to be built again.
void inkFill(cairo_t* cr) {
    setColor(cr, kInk);
    cairo_fill(cr);
}

// Width, cap and join stay set on the context afterwards. Code that strokes without this helper
// sets its own width but inherits whatever cap and join were left behind.
void inkStroke(cairo_t* cr, double width) {
    setColor(cr, kInk);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void shine(cairo_t* cr, double x, double y, double r) {
    circle(cr, x, y, r);
    setColor(cr, gray(1.0));
    cairo_fill(cr);
}

void triangle(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_close_path(cr);
}

// Mirrors a part drawn for the left side onto the right side around x = cx.
template <typename Draw> void bothSides(cairo_t* cr, double cx, Draw draw) {
    // The callback runs twice and must paint its shape, not leave a path behind: cairo_restore
    // brings back the transform but does not clear the path.
    draw();
    cairo_save(cr);
    // Translating before flipping maps x to 2 * cx - x, so with cx = 32 a point at 20 lands on 44.
    // In the other order the mirrored part would end up at a negative x.
    cairo_translate(cr, 2 * cx, 0);
    cairo_scale(cr, -1, 1);
    draw();
    cairo_restore(cr);
}

// Each row gives centre x, top, bottom, half width and face height in grid units, with y growing
// downward. For Round and Orb the half width has to stay half of the height, because bodyPath
// takes the radius from the height while ears and marks use the half width: Round gives (58 - 19)
// / 2 = 19.5.
SkinPainter::Frame frameOf(Body body) {
    switch (body) {
    case Body::Round:
        return {32, 19, 58, 19.5, 38};
    case Body::Square:
        return {32, 19, 58, 20, 37};
    case Body::Egg:
        return {32, 17, 58.5, 17.5, 37};
    case Body::Bean:
        return {32, 26, 58, 23, 42};
    case Body::Ghost:
        return {32, 16, 60, 19, 35};
    case Body::Pear:
        return {32, 20, 58, 22, 40};
    case Body::Cloud:
        return {32, 20, 58, 23, 41};
    case Body::Onigiri:
        return {32, 15, 58, 23, 44};
    case Body::Orb:
        return {32, 18, 58, 20, 41};
    case Body::Tall:
        return {32, 13, 58, 17, 29};
    }
    // Reached just for a value outside the enum, which then gets the same frame as Round.
    return {32, 19, 58, 19.5, 38};
}

} // namespace

// The frame is computed from the parameter and not from design_, so it does not depend on the
// order in which the members are declared.
SkinPainter::SkinPainter(const SkinDesign& design)
    : design_(design), frame_(frameOf(design.body)) {}

// Adds the silhouette to the current path and paints nothing, which lets draw() fill and stroke it
// while marks() and neckwear() clip to it. A new Body value needs a case both here and in frameOf,
// otherwise the path stays empty and the character has no body.
void SkinPainter::bodyPath(cairo_t* cr) const {
    const Frame& f = frame_;
    switch (design_.body) {
    case Body::Round:
    case Body::Orb: {
        const double r = (f.bottom - f.top) / 2.0;
        circle(cr, f.cx, f.top + r, r);
        break;
    }
    case Body::Square:
    case Body::Tall:
        roundedRect(cr, f.cx - f.halfWidth, f.top, 2 * f.halfWidth, f.bottom - f.top, 13);
        break;
    case Body::Egg:
    case Body::Bean:
        ellipse(cr, f.cx, (f.top + f.bottom) / 2.0, f.halfWidth, (f.bottom - f.top) / 2.0);
        break;
    case Body::Ghost: {
        const double r = f.halfWidth;
        cairo_new_sub_path(cr);
        // With y pointing down, the angles from pi to 2 * pi run over the top of the head from
        // left to right.
        cairo_arc(cr, f.cx, f.top + r, r, kPi, 2 * kPi);
        cairo_line_to(cr, f.cx + r, f.bottom - 3);
        // Three soft scallops along the hem.
        const double step = 2 * r / 3.0;
        // Runs from right to left so the outline continues where the straight side ended. With
        // half width 19 the step is 12.67 and the seams fall at x = 51, 38.3, 25.7 and 13. The
        // control points lie 4.5 below the seams and a cubic reaches three quarters of that, so
        // the lowest point is about 0.4 below bottom.
        for (int i = 0; i < 3; ++i) {
            const double x0 = f.cx + r - i * step;
            cairo_curve_to(cr, x0 - step * 0.2, f.bottom + 1.5, x0 - step * 0.8, f.bottom + 1.5,
                           x0 - step, f.bottom - 3);
        }
        cairo_close_path(cr);
        break;
    }
    case Body::Pear:
        cairo_move_to(cr, f.cx, f.top);
        cairo_curve_to(cr, f.cx + 14, f.top, f.cx + 15, f.top + 14, f.cx + f.halfWidth,
                       f.bottom - 12);
        cairo_curve_to(cr, f.cx + f.halfWidth + 2, f.bottom, f.cx + 8, f.bottom, f.cx, f.bottom);
        cairo_curve_to(cr, f.cx - 8, f.bottom, f.cx - f.halfWidth - 2, f.bottom, f.cx - f.halfWidth,
                       f.bottom - 12);
        cairo_curve_to(cr, f.cx - 15, f.top + 14, f.cx - 14, f.top, f.cx, f.top);
        cairo_close_path(cr);
        break;
    case Body::Cloud:
        // Puffs joined by one outline: traced as a single path of arcs.
        cairo_new_sub_path(cr);
        // cairo_arc draws a straight line from the current point to the start of the next arc,
        // which bridges the small gaps between puffs. The first arc starts and the last one ends
        // at the lowest point of its circle, both at bottom, so closing the path gives the cloud a
        // flat base.
        cairo_arc(cr, f.cx - 12, f.bottom - 11, 11, 0.5 * kPi, 1.35 * kPi);
        cairo_arc(cr, f.cx - 3, f.top + 13, 12, 1.05 * kPi, 1.75 * kPi);
        cairo_arc(cr, f.cx + 9, f.top + 17, 10, 1.3 * kPi, 2.05 * kPi);
        cairo_arc(cr, f.cx + 12, f.bottom - 11, 11, 1.6 * kPi, 2.5 * kPi);
        cairo_close_path(cr);
        break;
    case Body::Onigiri: {
        // A triangle with generously rounded corners.
        const double pts[3][2] = {
            {f.cx, f.top}, {f.cx + f.halfWidth, f.bottom}, {f.cx - f.halfWidth, f.bottom}};
        // Share of each side that is given up to the rounding at either end. For the tip at (32,
        // 15) the curve starts at (25.1, 27.9) and ends at (38.9, 27.9). It passes about 3 units
        // below the tip, near y = 18.2, so the visible top lies lower than the frame's top. Values
        // from 0.5 up would leave no straight side.
        constexpr double cut = 0.3;
        cairo_new_sub_path(cr);
        for (int i = 0; i < 3; ++i) {
            const double* p = pts[i];
            // Adding 2 modulo 3 steps back one corner without a negative index: for corner 0 it
            // gives corner 2.
            const double* prev = pts[(i + 2) % 3];
            const double* next = pts[(i + 1) % 3];
            const double ax = p[0] + (prev[0] - p[0]) * cut;
            const double ay = p[1] + (prev[1] - p[1]) * cut;
            const double bx = p[0] + (next[0] - p[0]) * cut;
            const double by = p[1] + (next[1] - p[1]) * cut;
            // The first call finds no current point and therefore acts as a move; the later ones
            // draw the straight side from the previous corner.
            cairo_line_to(cr, ax, ay);
            cairo_curve_to(cr, p[0], p[1], p[0], p[1], bx, by);
        }
        cairo_close_path(cr);
        break;
    }
    }
}

void SkinPainter::feet(cairo_t* cr) const {
    // The ghost's scalloped hem takes the place of feet.
    if (design_.body == Body::Ghost) {
        return;
    }
    const Frame& f = frame_;
    // Each foot spans 13 units around a centre 9 away from the middle, which leaves a gap of 5
    // between them. Painted after the body, they cover the lower edge of its outline.
    for (double side : {-1.0, 1.0}) {
        ellipse(cr, f.cx + side * 9, f.bottom + 0.8, 6.5, 3.6);
        outlined(cr, kSoftShade);
    }
}

// Painted before the body, so roots that reach below the top of the frame are hidden and need no
// exact fit. Most offsets scale with the half width, which moves ears outward on wider bodies. The
// lambdas describe the left ear and bothSides adds the right one.
void SkinPainter::ears(cairo_t* cr) const {
    const Frame& f = frame_;
    const double t = f.top;
    const double hw = f.halfWidth;
    switch (design_.ears) {
    case Ears::None:
        break;
    case Ears::Cat:
        bothSides(cr, f.cx, [&] {
            triangle(cr, f.cx - hw * 0.95, t + 12, f.cx - hw * 0.82, t - 7, f.cx - hw * 0.15,
                     t + 3);
            outlined(cr, kBodyShade);
            triangle(cr, f.cx - hw * 0.8, t + 8, f.cx - hw * 0.74, t - 2, f.cx - hw * 0.42, t + 4);
            setColor(cr, gray(kMidShade));
            cairo_fill(cr);
        });
        break;
    case Ears::Fox:
        bothSides(cr, f.cx, [&] {
            triangle(cr, f.cx - hw * 1.05, t + 16, f.cx - hw * 0.95, t - 11, f.cx - hw * 0.1,
                     t + 6);
            outlined(cr, kBodyShade);
            triangle(cr, f.cx - hw * 0.88, t + 11, f.cx - hw * 0.86, t - 4, f.cx - hw * 0.45,
                     t + 7);
            setColor(cr, gray(kMidShade));
            cairo_fill(cr);
        });
        break;
    case Ears::Bunny:
        bothSides(cr, f.cx, [&] {
            cairo_save(cr);
            cairo_translate(cr, f.cx - 7, t - 2);
            // A negative angle turns counter-clockwise on a y-down grid, so the tip of the left
            // ear leans about 3 units outward, and the mirrored ear leans the other way.
            cairo_rotate(cr, -0.18);
            ellipse(cr, 0, -6, 5.2, 11.5);
            outlined(cr, kBodyShade);
            ellipse(cr, 0, -5, 2.4, 8);
            setColor(cr, gray(kMidShade + 0.1));
            cairo_fill(cr);
            cairo_restore(cr);
        });
        break;
    case Ears::Bear:
        bothSides(cr, f.cx, [&] {
            circle(cr, f.cx - hw * 0.72, t + 3, 6.5);
            outlined(cr, kBodyShade);
            circle(cr, f.cx - hw * 0.72, t + 3.5, 3.3);
            setColor(cr, gray(kMidShade));
            cairo_fill(cr);
        });
        break;
    case Ears::Mouse:
        bothSides(cr, f.cx, [&] {
            circle(cr, f.cx - hw * 0.85, t + 1, 9.5);
            outlined(cr, kBodyShade);
            circle(cr, f.cx - hw * 0.85, t + 1.5, 5.8);
            setColor(cr, gray(kSoftShade - 0.1));
            cairo_fill(cr);
        });
        break;
    case Ears::Floppy:
        break; // drawn in front of the body, see headwearFront
    case Ears::Fins:
        bothSides(cr, f.cx, [&] {
            // Fins hang on the face height and the side of the body, not on its top, so they stay
            // level with the face on tall and low bodies alike.
            cairo_move_to(cr, f.cx - hw + 3, f.faceY - 6);
            cairo_curve_to(cr, f.cx - hw - 6, f.faceY - 10, f.cx - hw - 10, f.faceY - 4,
                           f.cx - hw - 9, f.faceY + 4);
            cairo_curve_to(cr, f.cx - hw - 5, f.faceY + 2, f.cx - hw - 2, f.faceY + 5,
                           f.cx - hw + 3, f.faceY + 6);
            cairo_close_path(cr);
            outlined(cr, kSoftShade);
        });
        break;
    case Ears::Leaves:
        bothSides(cr, f.cx, [&] {
            cairo_move_to(cr, f.cx - 3, t + 2);
            cairo_curve_to(cr, f.cx - 8, t - 10, f.cx - 18, t - 8, f.cx - 20, t - 4);
            cairo_curve_to(cr, f.cx - 16, t + 2, f.cx - 10, t + 4, f.cx - 3, t + 2);
            cairo_close_path(cr);
            outlined(cr, kMidShade);
        });
        break;
    }
}

// Handles Mark::Wings alone; fins belong to ears(). It is separate from marks() because wings lie
// behind the body, whereas marks() clips to it.
void SkinPainter::wingsAndFins(cairo_t* cr) const {
    if (design_.mark != Mark::Wings) {
        return;
    }
    const Frame& f = frame_;
    bothSides(cr, f.cx, [&] {
        // The root sits 4 units inside the body's side, where the body later covers the join. On
        // Round the root is at x = 16.5 and the tip at -6.5, so the pair spans 77 units, far more
        // than the 39 of the body.
        const double x = f.cx - f.halfWidth + 4;
        const double y = f.faceY - 2;
        cairo_move_to(cr, x, y - 6);
        cairo_curve_to(cr, x - 10, y - 14, x - 18, y - 10, x - 23, y - 14);
        cairo_curve_to(cr, x - 22, y - 4, x - 20, y + 2, x - 17, y + 6);
        cairo_curve_to(cr, x - 15, y + 2, x - 11, y + 2, x - 10, y + 6);
        cairo_curve_to(cr, x - 8, y + 3, x - 4, y + 3, x, y + 8);
        cairo_close_path(cr);
        outlined(cr, kDeepShade);
    });
}

// Draws the headwear that grows out of the head, before the body so that its base disappears
// behind it. The remaining values are in headwearFront. Both switches end in a default, so a new
// value that is added to neither shows nothing and gives no error.
void SkinPainter::headwearBehind(cairo_t* cr) const {
    const Frame& f = frame_;
    const double t = f.top;
    switch (design_.headwear) {
    case Headwear::Horns:
        bothSides(cr, f.cx, [&] {
            cairo_move_to(cr, f.cx - 12, t + 5);
            cairo_curve_to(cr, f.cx - 16, t, f.cx - 17, t - 6, f.cx - 14, t - 10);
            cairo_curve_to(cr, f.cx - 10, t - 5, f.cx - 6, t - 1, f.cx - 5, t + 3);
            cairo_close_path(cr);
            outlined(cr, kSoftShade);
        });
        break;
    case Headwear::Antlers:
        bothSides(cr, f.cx, [&] {
            cairo_move_to(cr, f.cx - 9, t + 4);
            cairo_line_to(cr, f.cx - 14, t - 6);
            cairo_line_to(cr, f.cx - 12, t - 14);
            cairo_move_to(cr, f.cx - 14, t - 6);
            cairo_line_to(cr, f.cx - 22, t - 9);
            cairo_line_to(cr, f.cx - 25, t - 15);
            cairo_move_to(cr, f.cx - 19, t - 8);
            cairo_line_to(cr, f.cx - 19, t - 15);
            // The branches form one path that is stroked twice: 5.4 wide in ink, then 2.0 wide in
            // gray, leaving 1.7 of ink on each side. Stroking branch by branch would put ink
            // across the gray core at the forks.
            cairo_set_line_width(cr, 5.4);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            setColor(cr, kInk);
            cairo_stroke_preserve(cr);
            cairo_set_line_width(cr, 2.0);
            setColor(cr, gray(kSoftShade));
            cairo_stroke(cr);
        });
        break;
    case Headwear::Crest:
        for (int i = 0; i < 3; ++i) {
            const double x = f.cx - 8 + i * 8;
            // The middle spike is taller: the tips are 8, 11 and 8 units above the top. Spikes are
            // 10 wide but 8 apart, so each overlaps the one before it.
            const double lift = (i == 1) ? 11 : 8;
            triangle(cr, x - 5, t + 4, x, t - lift, x + 5, t + 4);
            outlined(cr, kMidShade);
        }
        break;
    case Headwear::Antenna:
        cairo_move_to(cr, f.cx, t + 2);
        cairo_curve_to(cr, f.cx, t - 4, f.cx + 4, t - 6, f.cx + 5, t - 10);
        inkStroke(cr, 2.0);
        // The ball comes after the stalk and covers its end.
        circle(cr, f.cx + 5, t - 11, 3.6);
        outlined(cr, kMidShade);
        break;
    case Headwear::Tuft:
        cairo_move_to(cr, f.cx - 2, t + 3);
        cairo_curve_to(cr, f.cx - 4, t - 5, f.cx + 6, t - 9, f.cx + 6, t - 3);
        cairo_curve_to(cr, f.cx + 6, t, f.cx + 2, t, f.cx + 2, t - 2);
        inkStroke(cr, 2.4);
        break;
    case Headwear::Flame: {
        cairo_move_to(cr, f.cx - 10, t + 6);
        cairo_curve_to(cr, f.cx - 14, t - 4, f.cx - 6, t - 6, f.cx - 6, t - 12);
        cairo_curve_to(cr, f.cx - 1, t - 7, f.cx + 1, t - 6, f.cx + 2, t - 15);
        cairo_curve_to(cr, f.cx + 8, t - 9, f.cx + 13, t - 3, f.cx + 10, t + 6);
        cairo_close_path(cr);
        outlined(cr, kSoftShade);
        cairo_move_to(cr, f.cx - 4, t + 5);
        cairo_curve_to(cr, f.cx - 6, t - 1, f.cx, t - 2, f.cx + 1, t - 7);
        cairo_curve_to(cr, f.cx + 5, t - 2, f.cx + 6, t + 2, f.cx + 4, t + 5);
        cairo_close_path(cr);
        setColor(cr, gray(kMidShade));
        cairo_fill(cr);
        break;
    }
    default:
        break;
    }
}

void SkinPainter::headwearFront(cairo_t* cr) const {
    const Frame& f = frame_;
    const double t = f.top;
    // Floppy ears hang over the sides of the body, so they are painted here rather than in ears(),
    // and before the hat so that a hat would lie on top of them.
    if (design_.ears == Ears::Floppy) {
        bothSides(cr, f.cx, [&] {
            cairo_save(cr);
            cairo_translate(cr, f.cx - f.halfWidth + 1, t + 11);
            // Turns the lower end of the left ear outward, away from the body.
            cairo_rotate(cr, 0.35);
            ellipse(cr, 0, 0, 5.5, 11.5);
            outlined(cr, kMidShade);
            cairo_restore(cr);
        });
    }
    // These pieces sit on the head and overlap its outline, so they are painted last. Within a
    // case the order matters too: a brim or band follows the crown or dome whose lower edge it
    // covers.
    switch (design_.headwear) {
    case Headwear::Unicorn:
        triangle(cr, f.cx - 4.5, t + 5, f.cx + 1, t - 13, f.cx + 4.5, t + 5);
        outlined(cr, kSoftShade);
        cairo_move_to(cr, f.cx - 3, t);
        cairo_line_to(cr, f.cx + 3, t - 2);
        cairo_move_to(cr, f.cx - 1.5, t - 5);
        cairo_line_to(cr, f.cx + 2.5, t - 7);
        inkStroke(cr, 1.3);
        break;
    case Headwear::TopHat:
        roundedRect(cr, f.cx - 9, t - 13, 18, 15, 2);
        outlined(cr, kDeepShade - 0.1);
        cairo_rectangle(cr, f.cx - 8, t - 3, 16, 3);
        setColor(cr, gray(kSoftShade));
        cairo_fill(cr);
        roundedRect(cr, f.cx - 15, t + 1, 30, 4.5, 2);
        outlined(cr, kDeepShade - 0.1);
        break;
    case Headwear::Crown:
        cairo_move_to(cr, f.cx - 11, t + 4);
        cairo_line_to(cr, f.cx - 12, t - 9);
        cairo_line_to(cr, f.cx - 6, t - 3);
        cairo_line_to(cr, f.cx, t - 11);
        cairo_line_to(cr, f.cx + 6, t - 3);
        cairo_line_to(cr, f.cx + 12, t - 9);
        cairo_line_to(cr, f.cx + 11, t + 4);
        cairo_close_path(cr);
        outlined(cr, kMidShade);
        circle(cr, f.cx, t, 2);
        setColor(cr, gray(1.0));
        cairo_fill(cr);
        break;
    case Headwear::Cap:
        cairo_new_sub_path(cr);
        // The half disc has its flat side at top + 9 and its highest point at top - 6, exactly
        // where the button goes.
        cairo_arc(cr, f.cx, t + 9, 15, kPi, 2 * kPi);
        cairo_close_path(cr);
        outlined(cr, kDeepShade);
        // The peak starts right of the centre and is not mirrored, so the cap points to the right.
        roundedRect(cr, f.cx + 4, t + 5, 20, 5, 2.5);
        outlined(cr, kDeepShade);
        circle(cr, f.cx, t - 6, 2);
        inkFill(cr);
        break;
    case Headwear::Beanie:
        cairo_new_sub_path(cr);
        cairo_arc(cr, f.cx, t + 9, 16.5, kPi, 2 * kPi);
        cairo_close_path(cr);
        outlined(cr, kMidShade);
        roundedRect(cr, f.cx - 17.5, t + 4, 35, 7, 3);
        outlined(cr, kSoftShade);
        circle(cr, f.cx, t - 8, 4.5);
        outlined(cr, kSoftShade);
        break;
    case Headwear::Party:
        triangle(cr, f.cx - 9, t + 4, f.cx + 4, t - 16, f.cx + 10, t + 3);
        outlined(cr, kMidShade);
        cairo_move_to(cr, f.cx - 5, t - 2);
        cairo_line_to(cr, f.cx + 7, t - 3);
        cairo_move_to(cr, f.cx - 1, t - 9);
        cairo_line_to(cr, f.cx + 5, t - 10);
        setColor(cr, gray(1.0));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        circle(cr, f.cx + 4, t - 16, 3.2);
        outlined(cr, kBodyShade);
        break;
    case Headwear::Witch:
        cairo_move_to(cr, f.cx - 11, t + 3);
        cairo_curve_to(cr, f.cx - 6, t - 8, f.cx - 2, t - 14, f.cx + 12, t - 16);
        cairo_curve_to(cr, f.cx + 4, t - 10, f.cx + 6, t - 4, f.cx + 11, t + 3);
        cairo_close_path(cr);
        outlined(cr, kDeepShade - 0.15);
        ellipse(cr, f.cx, t + 4, 22, 4);
        outlined(cr, kDeepShade - 0.15);
        break;
    case Headwear::Sprout:
        cairo_move_to(cr, f.cx, t + 2);
        cairo_line_to(cr, f.cx, t - 7);
        inkStroke(cr, 2);
        bothSides(cr, f.cx, [&] {
            cairo_move_to(cr, f.cx, t - 7);
            cairo_curve_to(cr, f.cx - 3, t - 14, f.cx - 11, t - 14, f.cx - 12, t - 10);
            cairo_curve_to(cr, f.cx - 9, t - 5, f.cx - 3, t - 5, f.cx, t - 7);
            cairo_close_path(cr);
            outlined(cr, kMidShade);
        });
        break;
    case Headwear::Bow: {
        // The bow sits off centre, a little over half of the half width to the right: on Orb at 32
        // + 20 * 0.55 = 43.
        const double x = f.cx + f.halfWidth * 0.55;
        const double y = t + 3;
        triangle(cr, x, y, x - 10, y - 7, x - 9, y + 7);
        outlined(cr, kMidShade);
        triangle(cr, x, y, x + 10, y - 7, x + 9, y + 7);
        outlined(cr, kMidShade);
        circle(cr, x, y, 3);
        outlined(cr, kSoftShade);
        break;
    }
    case Headwear::Halo:
        ellipse(cr, f.cx, t - 6, 12, 3.5);
        setColor(cr, kInk);
        // Two strokes over the same ellipse make a ring with an edge on both sides: 5 of ink under
        // 2.2 of white leaves 1.4 visible inside and outside.
        cairo_set_line_width(cr, 5);
        cairo_stroke_preserve(cr);
        setColor(cr, gray(1.0));
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        break;
    case Headwear::Propeller:
        cairo_new_sub_path(cr);
        cairo_arc(cr, f.cx, t + 8, 13, kPi, 2 * kPi);
        cairo_close_path(cr);
        outlined(cr, kMidShade);
        cairo_move_to(cr, f.cx, t - 5);
        cairo_line_to(cr, f.cx, t - 9);
        inkStroke(cr, 2);
        ellipse(cr, f.cx - 8, t - 10, 8, 2.8);
        outlined(cr, kSoftShade);
        ellipse(cr, f.cx + 8, t - 10, 8, 2.8);
        outlined(cr, kDeepShade);
        break;
    case Headwear::Chef:
        circle(cr, f.cx - 8, t - 5, 6.5);
        circle(cr, f.cx + 8, t - 5, 6.5);
        circle(cr, f.cx, t - 8, 7.5);
        setColor(cr, kInk);
        // The three circles share one path. The double-width stroke goes first, then the white
        // fill hides its inner half along with the arcs where the circles overlap, which leaves
        // one puffy shape with a normal outline of 2.2.
        cairo_set_line_width(cr, kLine * 2);
        cairo_stroke_preserve(cr);
        setColor(cr, gray(1.0));
        cairo_fill(cr);
        roundedRect(cr, f.cx - 12, t - 3, 24, 8, 2);
        outlined(cr, kSoftShade);
        break;
    default:
        break;
    }
}

// Paints the shadow and the marks that lie on the skin itself. The clip lets shapes run past the
// body without care for its exact form. Cheeks and neck pieces are left to neckwear(), which comes
// after the face, and wings to wingsAndFins().
void SkinPainter::marks(cairo_t* cr) const {
    const Frame& f = frame_;
    cairo_save(cr);
    bodyPath(cr);
    cairo_clip(cr);
    // A soft shadow along the lower right gives every body some volume under any tint.
    bodyPath(cr);
    // The path now holds the body twice, the second copy moved up and to the left. Restoring the
    // transform keeps that copy where it is, because points are transformed when they are added.
    cairo_save(cr);
    cairo_translate(cr, -3.0, -3.5);
    bodyPath(cr);
    cairo_restore(cr);
    // Even-odd fills just the areas that a single copy covers. Of these, the strip at the upper
    // left lies outside the body and is clipped away, so the crescent at the lower right remains.
    // With the winding rule the whole body would turn darker.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColor(cr, gray(kSoftShade + 0.06));
    cairo_fill(cr);
    // The shapes below go back to the winding rule, under which overlapping shapes would not cut
    // holes into each other.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    switch (design_.mark) {
    case Mark::Belly:
        // The ellipse reaches 2 units below bottom; the clip trims it to the body.
        ellipse(cr, f.cx, f.bottom - 7, f.halfWidth * 0.62, 9);
        setColor(cr, gray(kSoftShade));
        cairo_fill(cr);
        break;
    case Mark::Spots:
        circle(cr, f.cx - f.halfWidth + 3, f.faceY + 10, 4);
        circle(cr, f.cx + f.halfWidth - 4, f.faceY - 6, 3.2);
        circle(cr, f.cx + f.halfWidth - 6, f.faceY + 13, 2.6);
        circle(cr, f.cx - 5, f.top + 3, 2.4);
        setColor(cr, gray(kMidShade + 0.12));
        cairo_fill(cr);
        break;
    case Mark::Stripes:
        for (int i = 0; i < 3; ++i) {
            // Stripes span 60 units and rely on the clip for their ends. On Bean, with the face at
            // 42, they start at 51, 56.5 and 62; the last is below the bottom of 58 and is clipped
            // away entirely.
            const double y = f.faceY + 9 + i * 5.5;
            cairo_move_to(cr, f.cx - 30, y);
            cairo_curve_to(cr, f.cx - 10, y + 3, f.cx + 10, y + 3, f.cx + 30, y);
        }
        setColor(cr, gray(kMidShade + 0.12));
        cairo_set_line_width(cr, 2.6);
        cairo_stroke(cr);
        break;
    case Mark::Patch:
        cairo_rectangle(cr, f.cx - 11, f.bottom - 11, 22, 14);
        setColor(cr, gray(0.18));
        cairo_fill(cr);
        break;
    default:
        break;
    }
    cairo_restore(cr);
}

// Depends on the star count alone, not on the body, so a count in another design would draw stars
// there as well. It runs before eyes() so that the face lies on top.
void SkinPainter::orbStars(cairo_t* cr) const {
    // One to seven stars in an arc across the forehead.
    const int n = design_.orbStars;
    if (n <= 0) {
        return;
    }
    const Frame& f = frame_;
    // The angle between neighbours is at most 0.55 and shrinks so that the whole arc never exceeds
    // 2.4 radians: 5 stars keep 0.55, 6 get 0.48 and 7 get 0.4. The inner maximum avoids dividing
    // by zero for a single star.
    const double step = std::fmin(0.55, 2.4 / std::fmax(1.0, n - 1.0));
    for (int i = 0; i < n; ++i) {
        // Centres the row on straight up, -pi / 2. Dividing by 2.0 keeps the half steps an even
        // count needs: two stars sit at -0.275 and +0.275 from the middle.
        const double a = -kPi / 2 + (i - (n - 1) / 2.0) * step;
        const double r = 14.5;
        const double x = f.cx + r * std::cos(a);
        const double y = f.top + 22 + r * std::sin(a);
        star(cr, x, y, n > 4 ? 3.4 : 4.2, n > 4 ? 1.5 : 1.9);
    }
    setColor(cr, gray(kDeepShade));
    cairo_fill(cr);
}

// Eyes are placed 7.5 units either side of the centre, with s as the sign of the side. Offsets
// multiplied by s are mirrored, while highlights use fixed offsets so that the light falls from
// the upper left on both eyes.
void SkinPainter::eyes(cairo_t* cr) const {
    const Frame& f = frame_;
    const double y = f.faceY - 2;
    const double dx = 7.5;
    switch (design_.eyes) {
    case Eyes::Dots:
        for (double s : {-1.0, 1.0}) {
            circle(cr, f.cx + s * dx, y, 2.7);
            inkFill(cr);
            shine(cr, f.cx + s * dx - 0.9, y - 1.0, 0.9);
        }
        break;
    case Eyes::Big:
        for (double s : {-1.0, 1.0}) {
            ellipse(cr, f.cx + s * dx, y, 3.8, 4.6);
            inkFill(cr);
            shine(cr, f.cx + s * dx - 1.3, y - 1.6, 1.6);
            shine(cr, f.cx + s * dx + 1.2, y + 1.8, 0.7);
        }
        break;
    case Eyes::Happy:
        for (double s : {-1.0, 1.0}) {
            // On a y-down grid these angles cover the upper part of the circle, giving an arched,
            // laughing eye; Sleepy uses the lower part for a closed lid. cairo_arc connects to any
            // current point, so the path must be empty here, which inkStroke ensures between the
            // two eyes.
            cairo_arc(cr, f.cx + s * dx, y + 1.5, 3.4, 1.1 * kPi, 1.9 * kPi);
            inkStroke(cr, 2.3);
        }
        break;
    case Eyes::Sleepy:
        for (double s : {-1.0, 1.0}) {
            cairo_arc(cr, f.cx + s * dx, y - 1, 3.4, 0.1 * kPi, 0.9 * kPi);
            inkStroke(cr, 2.3);
        }
        break;
    case Eyes::Cyclops:
        circle(cr, f.cx, y, 7.5);
        outlined(cr, 1.0);
        circle(cr, f.cx + 0.5, y + 0.5, 3.8);
        inkFill(cr);
        shine(cr, f.cx - 0.8, y - 1.0, 1.3);
        break;
    case Eyes::Angry:
        for (double s : {-1.0, 1.0}) {
            circle(cr, f.cx + s * dx, y + 0.8, 2.8);
            inkFill(cr);
            shine(cr, f.cx + s * dx - 0.8, y, 0.9);
            // The outer end of the brow is 2.5 units higher than the inner one, and s mirrors it,
            // so both brows slope down towards the nose.
            cairo_move_to(cr, f.cx + s * (dx + 4.5), y - 5);
            cairo_line_to(cr, f.cx + s * (dx - 3.5), y - 2.5);
            inkStroke(cr, 2.0);
        }
        break;
    case Eyes::Wink:
        ellipse(cr, f.cx - dx, y, 3.4, 4.2);
        inkFill(cr);
        shine(cr, f.cx - dx - 1.1, y - 1.4, 1.3);
        cairo_move_to(cr, f.cx + dx - 3.5, y - 3);
        cairo_line_to(cr, f.cx + dx + 3, y);
        cairo_line_to(cr, f.cx + dx - 3.5, y + 3);
        inkStroke(cr, 2.2);
        break;
    case Eyes::Shades:
        roundedRect(cr, f.cx - dx - 5.5, y - 4, 11, 7.5, 3);
        roundedRect(cr, f.cx + dx - 5.5, y - 4, 11, 7.5, 3);
        inkFill(cr);
        cairo_move_to(cr, f.cx - 3, y - 2.5);
        cairo_line_to(cr, f.cx + 3, y - 2.5);
        inkStroke(cr, 1.8);
        cairo_move_to(cr, f.cx - dx - 3, y - 1.5);
        cairo_line_to(cr, f.cx - dx, y - 1.5);
        cairo_move_to(cr, f.cx + dx - 3, y - 1.5);
        cairo_line_to(cr, f.cx + dx, y - 1.5);
        setColor(cr, gray(1.0));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        break;
    case Eyes::Glasses:
        for (double s : {-1.0, 1.0}) {
            circle(cr, f.cx + s * dx, y, 5.2);
            inkStroke(cr, 1.8);
            circle(cr, f.cx + s * dx, y, 2.1);
            inkFill(cr);
        }
        // The bridge ends where the lenses begin: 7.5 - 5.2 = 2.3 from the centre.
        cairo_move_to(cr, f.cx - 2.3, y);
        cairo_line_to(cr, f.cx + 2.3, y);
        inkStroke(cr, 1.8);
        break;
    case Eyes::Stars:
        for (double s : {-1.0, 1.0}) {
            star(cr, f.cx + s * dx, y, 4.6, 2.0);
            inkFill(cr);
            shine(cr, f.cx + s * dx - 0.4, y - 0.4, 0.9);
        }
        break;
    case Eyes::Dizzy:
        for (double s : {-1.0, 1.0}) {
            cairo_new_path(cr);
            // Each eye is a spiral of 25 points whose angle grows to 12 radians, nearly two turns,
            // while the radius goes from 0.3 to 4.14. Multiplying the angle by s makes the two
            // wind in opposite directions.
            for (int i = 0; i <= 24; ++i) {
                const double a = i * 0.5;
                const double r = 0.3 + i * 0.16;
                cairo_line_to(cr, f.cx + s * dx + r * std::cos(a * s), y + r * std::sin(a * s));
            }
            inkStroke(cr, 1.4);
        }
        break;
    }
}

void SkinPainter::mouth(cairo_t* cr) const {
    const Frame& f = frame_;
    const double y = f.faceY + 5;
    switch (design_.mouth) {
    case Mouth::Smile:
        cairo_arc(cr, f.cx, y - 2.5, 4.2, 0.2 * kPi, 0.8 * kPi);
        inkStroke(cr, 2.0);
        break;
    case Mouth::Open:
        cairo_move_to(cr, f.cx - 4.5, y - 1);
        cairo_curve_to(cr, f.cx - 4.5, y + 6, f.cx + 4.5, y + 6, f.cx + 4.5, y - 1);
        cairo_close_path(cr);
        inkFill(cr);
        ellipse(cr, f.cx, y + 2.6, 2.4, 1.3);
        setColor(cr, gray(kMidShade));
        cairo_fill(cr);
        break;
    case Mouth::Tongue:
        // The tongue is painted first so that the line of the mouth crosses its upper end.
        ellipse(cr, f.cx + 1, y + 2.5, 2.8, 3.4);
        outlined(cr, kMidShade);
        cairo_arc(cr, f.cx, y - 2.5, 4.5, 0.15 * kPi, 0.85 * kPi);
        inkStroke(cr, 2.0);
        break;
    case Mouth::Fang:
        cairo_arc(cr, f.cx, y - 2.5, 4.5, 0.15 * kPi, 0.85 * kPi);
        inkStroke(cr, 2.0);
        triangle(cr, f.cx + 0.5, y + 1.3, f.cx + 4, y + 0.2, f.cx + 2.6, y + 4.2);
        fillPreserveStroke(cr, gray(1.0), kInk, 1.0);
        break;
    case Mouth::Oh:
        ellipse(cr, f.cx, y + 0.5, 2.4, 2.9);
        inkFill(cr);
        break;
    case Mouth::Teeth:
        cairo_move_to(cr, f.cx - 4, y - 1);
        cairo_curve_to(cr, f.cx - 2, y + 1, f.cx + 2, y + 1, f.cx + 4, y - 1);
        inkStroke(cr, 1.8);
        cairo_rectangle(cr, f.cx - 2.6, y, 5.2, 3.8);
        fillPreserveStroke(cr, gray(1.0), kInk, 1.1);
        cairo_move_to(cr, f.cx, y);
        cairo_line_to(cr, f.cx, y + 3.8);
        inkStroke(cr, 0.9);
        break;
    case Mouth::Cat:
        cairo_arc(cr, f.cx - 2.4, y - 0.5, 2.4, 0.05 * kPi, 0.95 * kPi);
        // Without a new sub-path cairo would draw a line from the end of the left arc to the start
        // of the right one.
        cairo_new_sub_path(cr);
        cairo_arc(cr, f.cx + 2.4, y - 0.5, 2.4, 0.05 * kPi, 0.95 * kPi);
        inkStroke(cr, 1.8);
        break;
    case Mouth::Beak:
        triangle(cr, f.cx - 4.5, y - 2, f.cx + 4.5, y - 2, f.cx, y + 3.5);
        outlined(cr, kMidShade);
        break;
    case Mouth::Flat:
        cairo_move_to(cr, f.cx - 3.5, y);
        cairo_line_to(cr, f.cx + 3.5, y);
        inkStroke(cr, 2.0);
        break;
    case Mouth::Mustache:
        cairo_arc(cr, f.cx, y + 2, 2.8, 0.1 * kPi, 0.9 * kPi);
        inkStroke(cr, 1.6);
        // The moustache is painted over the small mouth, and its halves meet at the centre line.
        bothSides(cr, f.cx, [&] {
            cairo_move_to(cr, f.cx, y);
            cairo_curve_to(cr, f.cx - 3, y - 2.5, f.cx - 8, y - 1, f.cx - 10, y - 3.5);
            cairo_curve_to(cr, f.cx - 9, y + 1.5, f.cx - 4, y + 2, f.cx, y + 1);
            cairo_close_path(cr);
            inkFill(cr);
        });
        break;
    case Mouth::Grin:
        cairo_move_to(cr, f.cx - 6, y - 2);
        cairo_curve_to(cr, f.cx - 5, y + 5.5, f.cx + 5, y + 5.5, f.cx + 6, y - 2);
        cairo_close_path(cr);
        inkFill(cr);
        // The teeth are not clipped; the strip fits because it is 9 wide under a mouth opening of
        // 12.
        cairo_rectangle(cr, f.cx - 4.5, y - 1.9, 9, 1.8);
        setColor(cr, gray(1.0));
        cairo_fill(cr);
        break;
    }
}

// Draws the marks that must lie over the outline and the face, cheeks included. A mark handled in
// neither this switch, marks() nor wingsAndFins() would silently draw nothing.
void SkinPainter::neckwear(cairo_t* cr) const {
    const Frame& f = frame_;
    const double y = f.faceY + 12;
    switch (design_.mark) {
    case Mark::Cheeks:
        for (double s : {-1.0, 1.0}) {
            ellipse(cr, f.cx + s * 12.5, f.faceY + 3.5, 3.3, 2.2);
            setColor(cr, gray(kMidShade + 0.08));
            cairo_fill(cr);
        }
        break;
    case Mark::Scarf:
        // The clip cuts the 60-wide band to the body's shape at neck height. It has to be lifted
        // before the loose end is drawn, since that may hang past the body's edge and needs its
        // full outline.
        cairo_save(cr);
        bodyPath(cr);
        cairo_clip(cr);
        cairo_rectangle(cr, f.cx - 30, y - 2.5, 60, 6);
        setColor(cr, gray(kDeepShade));
        cairo_fill(cr);
        cairo_restore(cr);
        roundedRect(cr, f.cx + 5, y, 6, 11, 2);
        outlined(cr, kDeepShade);
        break;
    case Mark::BowTie:
        triangle(cr, f.cx, y, f.cx - 7, y - 4, f.cx - 7, y + 4);
        outlined(cr, kDeepShade);
        triangle(cr, f.cx, y, f.cx + 7, y - 4, f.cx + 7, y + 4);
        outlined(cr, kDeepShade);
        circle(cr, f.cx, y, 2);
        inkFill(cr);
        break;
    case Mark::Bandana:
        triangle(cr, f.cx - 12, y - 3, f.cx + 12, y - 3, f.cx, y + 8);
        outlined(cr, kDeepShade);
        circle(cr, f.cx - 3, y, 1.1);
        circle(cr, f.cx + 3, y, 1.1);
        circle(cr, f.cx, y + 3.5, 1.1);
        setColor(cr, gray(1.0));
        cairo_fill(cr);
        break;
    default:
        break;
    }
}

// Each attempt starts over on a fresh canvas, so nothing of a larger drawing remains. The smallest
// scale is the fallback and is returned without a border check, so a design too big even for that
// comes out cropped.
Canvas SkinPainter::paint() const {
    // Tall hats and wide wings would be cut off at full size: such a skin is drawn a little
    // smaller, soles kept in place, until it fits.
    for (double scale = kGridScale; scale > kSmallestGridScale; scale -= 0.03) {
        Canvas canvas = paintAt(scale);
        if (!canvas.touchesBorder()) {
            return canvas;
        }
    }
    return paintAt(kSmallestGridScale);
}

Canvas SkinPainter::paintAt(double gridScale) const {
    Canvas canvas(kSkinSize, kSkinSize);
    cairo_t* cr = canvas.cr();
    // The grid is enlarged and placed so the soles rest 23 points below the picture's centre,
    // which is where the game puts the top of the platform the player lands on.
    cairo_translate(cr, kSkinSize / 2.0, kSkinSize / 2.0 + kSoleBelowCentre);
    cairo_scale(cr, gridScale, gridScale);
    draw(cr);
    return canvas;
}

// The call order is the stacking order, back to front, and moving a call changes what covers what.
void SkinPainter::draw(cairo_t* cr) const {
    cairo_save(cr);
    cairo_translate(cr, -kSoleX, -kSoleY);
    wingsAndFins(cr);
    ears(cr);
    headwearBehind(cr);
    bodyPath(cr);
    setColor(cr, gray(kBodyShade));
    cairo_fill(cr);
    marks(cr);
    // The outline follows the marks because they are filled right up to the body's edge and would
    // otherwise cover the inner half of the line.
    bodyPath(cr);
    inkStroke(cr, kLine);
    feet(cr);
    orbStars(cr);
    eyes(cr);
    mouth(cr);
    neckwear(cr);
    // Hats come last, so a low brim or peak can overlap the face.
    headwearFront(cr);
    cairo_restore(cr);
}

} // namespace assetgen
