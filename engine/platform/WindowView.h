// WindowView: the game in a resizable desktop window: high-DPI, a vsync'd GPU renderer (software
// where there is none), F11 toggles full screen (the desktop's resolution, no mode switch). After
// every toggle and resize the window's real size is read back: where the window manager refuses
// full screen (or there is none), the game stays in its window and draws for the window it has.
// create() gives the view to the running Application, which owns it; make() hands it to the
// caller. Main thread only. Depends on SDL2, engine/render and Application.
#pragma once

#include "engine/platform/Application.h"
#include "engine/platform/GLContextAttrs.h"
#include "engine/platform/SdlView.h"

#include <chrono>
#include <memory>
#include <string>

namespace engine {

class WindowView final : public SdlView {
public:
    static constexpr Size kDefaultFrame{450.0f, 800.0f};

    // A window titled `title`, sized and placed as the run options say, with the running
    // Application's class and icon, owned by it. Null, with a log line, when no window can be made
    // or no Application runs.
    static WindowView* create(const std::string& title);
    // `frame` in window coordinates; a frame larger than the desktop shrinks to fit. The window's
    // class is the app's name (the desktop ties the window to the app's launcher by it, unless
    // SDL_VIDEO_X11_WMCLASS or SDL_VIDEO_WAYLAND_WMCLASS already name one); a missing icon is a
    // log line.
    static std::unique_ptr<WindowView> make(const std::string& title, Size frame = kDefaultFrame,
                                            bool fullscreen = false,
                                            const GLContextAttrs& attrs = {},
                                            const AppIdentity& app = {});

    void toggleFullscreen();
    bool isFullscreen() const;

protected:
    void onEvent(const SDL_Event& event) override;

private:
    struct Token {};
    // How long a full-screen toggle waits for the window manager to act on it.
    static constexpr std::chrono::milliseconds kWindowManagerPatience{400};

    // Whether SDL's idea of the window's size is the windowing system's.
    bool sizeIsReal() const;
    // Waits up to `patience` for the two to agree; then makes SDL take the real size (leaving
    // a full screen that was refused).
    void matchRealSize(std::chrono::milliseconds patience);

public:
    // Use create() or make(); the token keeps construction inside this class.
    WindowView(Token, std::unique_ptr<SdlVideo> video, WindowPtr window, SDL_Renderer* renderer)
        : SdlView(std::move(video), std::move(window), renderer, true) {}
};

} // namespace engine
