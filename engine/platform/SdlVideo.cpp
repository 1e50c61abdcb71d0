#include "engine/platform/SdlVideo.h"

#include "engine/base/Log.h"

#include <SDL.h>

namespace engine {

SdlVideo::SdlVideo(const std::string& driver) {
    if (!driver.empty()) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    }
    ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!ok_) {
        Log::error("platform", std::string("cannot start SDL video: ") + SDL_GetError());
    }
}

SdlVideo::~SdlVideo() {
    if (ok_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

} // namespace engine
