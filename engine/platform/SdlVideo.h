// SdlVideo: holds SDL's video and events subsystems for as long as a view needs them (SDL counts
// the holders). Either forces a video driver, e.g. "offscreen" for headless runs, over any
// SDL_VIDEODRIVER in the environment, or, for a window, tries only the drivers that show a picture
// on a screen: SDL would otherwise fall back to drawing offscreen where no screen answers (a shell
// over SSH), and the game would play unseen until killed. SDL_VIDEODRIVER, when set, still
// decides. Depends on SDL2.
#pragma once

#include <string>

namespace engine {

class SdlVideo {
public:
    // `driver` empty: the drivers of a screen (or SDL_VIDEODRIVER).
    explicit SdlVideo(const std::string& driver = "");
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    bool ok() const { return ok_; }
    // Why SDL's video did not start.
    const std::string& error() const { return error_; }

private:
    bool ok_ = false;
    std::string error_;
};

} // namespace engine
