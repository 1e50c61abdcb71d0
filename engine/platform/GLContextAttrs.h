// GLContextAttrs: the color, depth and stencil bits asked of an OpenGL context, applied when a
// view creates its window. Depends on SDL2 (in the source only).
#pragma once

namespace engine {

struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;

    bool operator==(const GLContextAttrs&) const = default;
};

// Asks SDL for these bits in the OpenGL windows made from now on.
void applyGLContextAttrs(const GLContextAttrs& attrs);

} // namespace engine
