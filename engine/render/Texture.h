// Texture: a picture the renderer can draw, owned by the renderer's caches and shared by nodes.
// One pixel of a picture is one design point.
#pragma once

#include "engine/base/Size.h"

namespace engine {

class Texture {
public:
    virtual ~Texture() = default;
    virtual Size getSize() const = 0;
    // True for the magenta stand-in of a picture that could not be loaded.
    virtual bool isPlaceholder() const = 0;
};

} // namespace engine
