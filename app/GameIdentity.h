// The game's name (its data folder and its window's class), its design size (640 x 1136 points,
// y up, shown whole), its window's icon and how to play it without a window. GameApp hands them
// to the engine; tests, tools and the replay player that set up the engine without GameApp use
// the same.
#pragma once

#include "engine/base/Size.h"

inline constexpr const char* kGameName = "zundra";
inline constexpr engine::Size kGameDesignSize{640.0f, 1136.0f};
// The desktop icon at 128 points, for the window's own icon.
inline constexpr const char* kGameIcon = "app-icon.png";
// Said where no window can be shown.
inline constexpr const char* kGameHeadlessExample =
    "zundra --headless --autoplay=0.9 --runs 3 --log";
