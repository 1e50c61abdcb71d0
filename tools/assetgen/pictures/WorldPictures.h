// WorldPictures: the pictures of the play field (background overlay, platforms, glows, the
// best-score marker, sparks, stars, the player's frame). Sizes fit the track geometry: platforms
// 160 points apart, the player landing 35 points above a platform's centre. Pictures the game
// tints are drawn white with grey details. Depends on Cairo.
#pragma once

#include "Canvas.h"

namespace assetgen {

Canvas drawWhitePixel();
Canvas drawBackgroundOverlay();
Canvas drawPlayerFrame();
Canvas drawPlatform();
Canvas drawPlatformGlow();
Canvas drawDottedLine();
Canvas drawSpark();
Canvas drawIngameStar();
Canvas drawIconStar();

} // namespace assetgen
