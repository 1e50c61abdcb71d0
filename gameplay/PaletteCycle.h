// The color cycle that several run effects share: tint to the four palette colors in turn, 0.1 s
// each, forever. Depends on the engine's actions and paletteColor.
#pragma once

#include "engine/action/Action.h"

// A fresh, endless cycle action for one node.
engine::Action* paletteColorCycle();
