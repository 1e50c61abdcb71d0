// Picture: one generated picture with its file name under assets/, the tints the game gives it
// and, for a picture the game lays on a coloured face, that face (both shown on the contact
// sheet). Depends on Canvas.
#pragma once

#include "Canvas.h"
#include "Paint.h"

#include <optional>
#include <string>
#include <vector>

namespace assetgen {

struct Picture {
    std::string file;
    Canvas canvas;
    std::vector<Rgb> tints;
    std::optional<Rgb> face;
};

} // namespace assetgen
