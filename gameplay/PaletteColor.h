// The four colors of the game. A color index is 1..4; platforms, the player, the color buttons
// and the particles are all tinted through paletteColor.
#pragma once

#include "engine/base/Color.h"

// Colors 1, 2 and 3 by index; color 4 for 4 and for any other value.
engine::Color3B paletteColor(int colorIndex);
