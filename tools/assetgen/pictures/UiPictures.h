// UiPictures: every button and menu picture. Tinted buttons are white discs or squares with the
// icon cut out (the background shows through, whatever the tint); the untinted ones (like,
// video, unlocker, top shade) carry their own colours. Sizes fit the layouts: colour buttons
// 160 apart, the bottom row 85 apart, gallery cells 180 apart. Depends on Cairo.
#pragma once

#include "Canvas.h"
#include "Icons.h"

namespace assetgen {

// A white disc of `size` points with `icon` cut out; the icon spans `iconShare` of the disc.
Canvas drawIconDisc(int size, Icon icon, double iconShare);
Canvas drawColorButton();
Canvas drawLikeButton();
Canvas drawVideoButton();
Canvas drawUnlocker();
Canvas drawSelector();
Canvas drawArrow();
Canvas drawTopShade();

} // namespace assetgen
