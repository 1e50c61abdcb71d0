#include "engine/platform/SdlVideo.h"

#include <SDL.h>
#include <cstdlib>

namespace engine {
namespace {

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// SDL's drivers that show a window on a screen, in SDL's order. Wayland only where a compositor
// says it runs: probing for one elsewhere prints a line of its own.
std::string screenDrivers() {
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        const bool shows = name != "offscreen" && name != "dummy" && name != "evdev";
        if (!shows || (name == "wayland" && !isSet("WAYLAND_DISPLAY"))) {
            continue;
        }
        list += (list.empty() ? "" : ",") + name;
    }
    return list.empty() ? "none" : list;
}

} // namespace

SdlVideo::SdlVideo(const std::string& driver) {
    if (!driver.empty()) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    } else if (!isSet("SDL_VIDEODRIVER")) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, screenDrivers().c_str(), SDL_HINT_OVERRIDE);
    }
    ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!ok_) {
        error_ = SDL_GetError();
    }
}

SdlVideo::~SdlVideo() {
    if (ok_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

} // namespace engine
