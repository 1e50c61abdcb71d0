// ColorSymbols: the four shapes that tell the four colours apart without colour, for players who
// cannot tell them by colour alone: a ring for colour 1, a triangle for 2, a cross for 3 and a
// square for 4. Outlines of one stroke width, so no shape hides inside another: the pairs that
// colour-blind eyes confuse most (1 and 3, 2 and 4, 1 and 2) have the least alike shapes, and the
// least alike pair of shapes (ring and square) sits on colours every eye tells apart.
// Drawn in dark ink, which stays dark under any tint: a symbol always lies on a coloured face (a
// button, a platform, the character's badge), so its own contrast carries it in every kind of
// colour vision. Depends on Cairo.
#pragma once

#include "Canvas.h"

#include <cairo.h>

namespace assetgen {

// Adds the path of the symbol of colour 1..4 in a square of `size` centred on (cx, cy).
void colorSymbolPath(cairo_t* cr, int colorIndex, double cx, double cy, double size);

// The symbol of colour 1..4 on a square canvas of `canvasSize` points: a shape of `shapeSize`
// stroked `stroke` wide in ink.
Canvas drawColorSymbol(int colorIndex, int canvasSize, double shapeSize, double stroke);

// The white disc the character wears its symbol on, tinted with its colour by the game.
Canvas drawSymbolBadge();

} // namespace assetgen
