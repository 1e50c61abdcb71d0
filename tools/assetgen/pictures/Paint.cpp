/*
 * Builds shapes as closed sub-paths and leaves painting to the caller. Each shape opens its own
 * sub-path, so several can be collected and painted at once without lines joining them.
 * fillPreserveStroke() is the one that paints, and it uses the path up.
 */
#include "Paint.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace assetgen {

void setColor(cairo_t* cr, Rgb color, double alpha) {
    cairo_set_source_rgba(cr, color.r, color.g, color.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // Limits the radius to half the shorter side so the corners cannot overlap: a 100 x 20 box
    // asked for 30 gets 10 and becomes a pill.
    const double r = std::fmin(radius, std::fmin(w, h) / 2.0);
    const double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2.0, 0.0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0.0, pi / 2.0);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2.0, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 1.5 * pi);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0.0, 2.0 * std::numbers::pi);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * std::numbers::pi);
    cairo_close_path(cr);
    // The finished path keeps its shape when the matrix is restored, and a later stroke has an
    // even width instead of a stretched one.
    cairo_restore(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        const double radius = (i % 2 == 0) ? outer : inner;
        // Corners alternate between outer and inner, 36 degrees apart for five points. points must
        // be above zero.
        const double angle = -std::numbers::pi / 2.0 + i * std::numbers::pi / points;
        cairo_line_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    cairo_close_path(cr);
}

void roundStar(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
    // Quadratic-looking tips: each tip is a curve through the outer point with controls pulled
    // toward the inner corners.
    const auto at = [&](double radius, double angle) {
        return std::pair{cx + radius * std::cos(angle), cy + radius * std::sin(angle)};
    };
    const double step = std::numbers::pi / points;
    const double start = -std::numbers::pi / 2.0;
    cairo_new_sub_path(cr);
    // Starts at the inner corner before the first tip, so each turn of the loop adds one whole
    // tip.
    auto [x0, y0] = at(inner, start - step);
    cairo_move_to(cr, x0, y0);
    for (int i = 0; i < points; ++i) {
        const double tip = start + 2 * i * step;
        auto [ax, ay] = at(outer * 0.92, tip - step * 0.12);
        auto [bx, by] = at(outer * 0.92, tip + step * 0.12);
        auto [tx, ty] = at(outer, tip);
        auto [ix, iy] = at(inner, tip + step);
        cairo_line_to(cr, ax, ay);
        // Each control point lies 80% of the way from a shoulder to the tip, so with five points
        // and an outer radius of 100 the curve peaks near 97.
        cairo_curve_to(cr, (ax + tx) / 2 + (tx - ax) * 0.3, (ay + ty) / 2 + (ty - ay) * 0.3,
                       (bx + tx) / 2 + (tx - bx) * 0.3, (by + ty) / 2 + (ty - by) * 0.3, bx, by);
        cairo_line_to(cr, ix, iy);
    }
    cairo_close_path(cr);
}

void fillPreserveStroke(cairo_t* cr, Rgb fill, Rgb line, double width) {
    // The line goes on last, covering the edge of the fill, and half its width falls outside the
    // shape.
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    setColor(cr, line);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

} // namespace assetgen
