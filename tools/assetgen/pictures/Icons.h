// Icons: the pictograms on the game's buttons, painted with the context's current source and
// operator, so a caller can ink them or cut them out of a button (CAIRO_OPERATOR_CLEAR).
// Each icon fits a square of `size` centred on (cx, cy). Depends on Cairo.
#pragma once

#include <cairo.h>

namespace assetgen {

enum class Icon {
    Play,
    Retry,
    Video,
    Trophy,
    Shop,
    Like,
    Gear,
    Grid,
    Share,
    Home,
    Speaker,
    Note,
    Check,
    Cross,
    Symbols,
};

void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size);

} // namespace assetgen
