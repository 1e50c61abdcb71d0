// nativeWindowSize: a window's size as the windowing system has it, which is not always what SDL
// believes. SDL takes a full-screen request as granted and reports the desktop's size at once;
// under X11 a window manager that refuses full screen (or no window manager at all, as under Xvfb)
// leaves the window as it was, and SDL never hears of it. There the size is read from the X
// server; elsewhere SDL's own size is the truth. Main thread only. Depends on SDL2 (and Xlib
// where SDL draws through X11).
#pragma once

#include "engine/base/Size.h"

struct SDL_Window;

namespace engine {

Size nativeWindowSize(SDL_Window* window);

} // namespace engine
