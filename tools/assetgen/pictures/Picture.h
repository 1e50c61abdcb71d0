// Picture: one generated picture with its file name under assets/ and the tints the game gives
// it (shown on the contact sheet). Depends on Canvas.
#pragma once

#include "Canvas.h"
#include "Paint.h"

#include <string>
#include <vector>

namespace assetgen {

struct Picture {
    std::string file;
    Canvas canvas;
    std::vector<Rgb> tints;
};

} // namespace assetgen
