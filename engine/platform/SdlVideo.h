// SdlVideo: holds SDL's video and events subsystems for as long as a view needs them (SDL counts
// the holders). Optionally forces a video driver, e.g. "offscreen" for headless runs, over any
// SDL_VIDEODRIVER in the environment. Depends on SDL2.
#pragma once

#include <string>

namespace engine {

class SdlVideo {
public:
    // `driver` empty: SDL's choice (or SDL_VIDEODRIVER).
    explicit SdlVideo(const std::string& driver = "");
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

} // namespace engine
