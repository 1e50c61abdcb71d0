// WindowView: the game in a resizable desktop window: high-DPI, a vsync'd GPU renderer (software
// where there is none), F11 toggles full screen (the desktop's resolution, no mode switch).
// create() gives the view to the running Application, which owns it; make() hands it to the
// caller. Main thread only. Depends on SDL2, engine/render and Application.
#pragma once

#include "engine/platform/GLContextAttrs.h"
#include "engine/platform/SdlView.h"

#include <memory>
#include <string>

namespace engine {

class WindowView final : public SdlView {
public:
    static constexpr Size kDefaultFrame{450.0f, 800.0f};

    // A window titled `title`, sized and placed as the run options say, owned by the running
    // Application. Null, with a log line, when no window can be made or no Application runs.
    static WindowView* create(const std::string& title);
    // `frame` in window coordinates; a frame larger than the desktop shrinks to fit.
    static std::unique_ptr<WindowView> make(const std::string& title, Size frame = kDefaultFrame,
                                            bool fullscreen = false,
                                            const GLContextAttrs& attrs = {});

    void toggleFullscreen();
    bool isFullscreen() const;

protected:
    void onEvent(const SDL_Event& event) override;

private:
    struct Token {};

public:
    // Use create() or make(); the token keeps construction inside this class.
    WindowView(Token, std::unique_ptr<SdlVideo> video, WindowPtr window, SDL_Renderer* renderer)
        : SdlView(std::move(video), std::move(window), renderer, true) {}
};

} // namespace engine
