/*
 * Reports a window's size by asking SDL first and, in X11 builds, replacing that answer with the X
 * server's when both lookups succeed.
 */
#include "engine/platform/NativeWindowSize.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace engine {

Size nativeWindowSize(SDL_Window* window) {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
#if defined(ZUNDRA_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL fails the lookup unless the version is filled in first.
    SDL_VERSION(&info.version);
    XWindowAttributes attributes{};
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
        XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0) {
        w = attributes.width;
        h = attributes.height;
    }
#endif
    return {static_cast<float>(w), static_cast<float>(h)};
}

} // namespace engine
