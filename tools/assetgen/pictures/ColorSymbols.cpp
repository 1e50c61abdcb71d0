#include "ColorSymbols.h"

#include "Paint.h"

namespace assetgen {
namespace {

// Shapes in a unit square from -0.5 to 0.5 (y down), all of one stroke width and sized by eye:
// the cross's arms a little shorter than the plus's, which look longer when upright.
void shapePath(cairo_t* cr, int colorIndex) {
    switch (colorIndex) {
    case 1:
        circle(cr, 0.0, 0.0, 0.42);
        break;
    case 2:
        cairo_move_to(cr, 0.0, -0.4);
        cairo_line_to(cr, 0.0, 0.4);
        cairo_move_to(cr, -0.4, 0.0);
        cairo_line_to(cr, 0.4, 0.0);
        break;
    case 3:
        cairo_move_to(cr, -0.36, -0.36);
        cairo_line_to(cr, 0.36, 0.36);
        cairo_move_to(cr, 0.36, -0.36);
        cairo_line_to(cr, -0.36, 0.36);
        break;
    default:
        // Halfway between centred by its box and by its centroid: it looks centred.
        cairo_move_to(cr, 0.0, -0.48);
        cairo_line_to(cr, 0.49, 0.36);
        cairo_line_to(cr, -0.49, 0.36);
        cairo_close_path(cr);
        break;
    }
}

} // namespace

void colorSymbolPath(cairo_t* cr, int colorIndex, double cx, double cy, double size) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size, size);
    shapePath(cr, colorIndex);
    cairo_restore(cr);
}

Canvas drawColorSymbol(int colorIndex, int canvasSize, double shapeSize, double stroke) {
    Canvas canvas(canvasSize, canvasSize);
    cairo_t* cr = canvas.cr();
    const double centre = canvasSize / 2.0;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    colorSymbolPath(cr, colorIndex, centre, centre, shapeSize);
    cairo_set_line_width(cr, stroke);
    setColor(cr, kInk);
    cairo_stroke(cr);
    return canvas;
}

Canvas drawSymbolBadge() {
    // 30 points: the small symbol with a clear margin on a face over a darker lip, like the
    // game's round buttons; no outline, which would ring every symbol alike.
    constexpr double size = 30;
    constexpr double lip = 2.0;
    constexpr double radius = (size - lip) / 2.0 - 0.5;
    Canvas canvas(static_cast<int>(size), static_cast<int>(size));
    cairo_t* cr = canvas.cr();
    circle(cr, size / 2.0, size / 2.0 + lip / 2.0, radius);
    setColor(cr, gray(0.72));
    cairo_fill(cr);
    circle(cr, size / 2.0, size / 2.0 - lip / 2.0, radius);
    setColor(cr, gray(1.0));
    cairo_fill(cr);
    return canvas;
}

} // namespace assetgen
