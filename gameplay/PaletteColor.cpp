/*
 * Maps a color index to its fixed tint, without rejecting an index out of range.
 */
#include "gameplay/PaletteColor.h"

engine::Color3B paletteColor(int colorIndex) {
    switch (colorIndex) {
    case 1:
        return {208, 200, 177};
    case 2:
        return {230, 166, 42};
    case 3:
        return {38, 174, 160};
    default:
        return {230, 65, 64};
    }
}
