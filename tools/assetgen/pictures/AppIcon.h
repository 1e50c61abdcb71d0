// AppIcon: the game's desktop icon at one pixel size: the first skin, tinted like a player in a
// run, standing on a platform on a night-sky tile. Drawn from vectors at every size, so small
// icons stay sharp; the small ones drop the details that would blur. Depends on Cairo.
#pragma once

#include "Canvas.h"

#include <array>

namespace assetgen {

// The sizes of the hicolor icon theme that desktops look up.
inline constexpr std::array<int, 9> kAppIconSizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};
// The size of the copy among the game's assets that the window shows as its own icon.
inline constexpr int kWindowIconSize = 128;

Canvas drawAppIcon(int size);

} // namespace assetgen
