/*
 * Sets SDL's process-wide OpenGL attributes, which hold until they are set again. SDL video must
 * be running, and the window or renderer comes after.
 */
#include "engine/platform/GLContextAttrs.h"

#include <SDL.h>

namespace engine {

void applyGLContextAttrs(const GLContextAttrs& attrs) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
}

} // namespace engine
