// ColorSymbols: the four shapes that tell the four colours apart without colour, for players who
// cannot tell them by colour alone: a ring for colour 1, a plus for 2, a cross for 3 and a
// triangle for 4. Outlines of one stroke width in one square. The pairs that colour-blind eyes
// confuse (1 and 3, 2 and 4, 1 and 2) get the shapes least alike; the two most alike pairs (ring
// and triangle, closed outlines round the middle; plus and cross, one turned) sit on colours every
// kind of vision tells apart. Drawn in dark ink, which stays dark under any tint: a symbol always
// lies on a coloured face (a button, a platform, the character's badge), so its own contrast
// carries it in every kind of colour vision. Depends on Cairo.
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
