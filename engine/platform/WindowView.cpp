#include "engine/platform/WindowView.h"

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/NativeWindowSize.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <string>

namespace engine {
namespace {

// Keeps the window inside the desktop's usable area, with the same aspect.
Size fitToDesktop(Size frame) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        return frame;
    }
    const float scale = std::min({1.0f, static_cast<float>(usable.w) / frame.width,
                                  static_cast<float>(usable.h) / frame.height});
    return {std::max(1.0f, frame.width * scale), std::max(1.0f, frame.height * scale)};
}

// The window's own icon, for task bars and title bars that do not take the launcher's. A page
// has none (its icons are the site's), so the browser build reads no picture before its first
// frame.
#ifndef __EMSCRIPTEN__
void setWindowIcon(SDL_Window* window, const std::string& file) {
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> icon(
        IMG_Load(AssetPaths::resolve(file).c_str()), &SDL_FreeSurface);
    if (!icon) {
        Log::error("platform", "missing picture " + file + ": " + IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon.get());
}
#endif

} // namespace

WindowView* WindowView::create(const std::string& title) {
    Application* app = Application::getInstance();
    if (app == nullptr) {
        Log::error("platform", "a window view needs a running Application");
        return nullptr;
    }
    const RunOptions& options = app->getRunOptions();
    auto view = make(title, options.windowSize.value_or(kDefaultFrame), options.fullscreen,
                     app->getGLContextAttrs(), app->getIdentity());
    // The pointer is taken before the move, which leaves `view` empty. It is null when make()
    // failed, and then nothing is adopted.
    WindowView* raw = view.get();
    if (view) {
        app->adoptView(std::move(view));
    }
    return raw;
}

std::unique_ptr<WindowView> WindowView::make(const std::string& title, Size frame, bool fullscreen,
                                             const GLContextAttrs& attrs, const AppIdentity& app) {
    // A click that focuses the window still plays, and Windows draws at the display's density.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    // SDL reads the class when its video starts; without one it takes the program file's name.
    if (!app.name.empty()) {
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", app.name.c_str(), 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", app.name.c_str(), 0);
    }
    auto video = std::make_unique<SdlVideo>();
    if (!video->ok()) {
        Log::error("platform", "cannot start SDL video: " + video->error());
        return nullptr;
    }
    const Size size = fitToDesktop(frame);
    // Shown once its icon is set: a desktop that reads the icon when the window appears gets it.
    Uint32 flags =
        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL;
    if (fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    applyGLContextAttrs(attrs);
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    WindowPtr window(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      w, h, flags));
    if (!window) {
        // Some systems refuse the OpenGL attributes; a plain window still plays.
        flags &= ~static_cast<Uint32>(SDL_WINDOW_OPENGL);
        window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      w, h, flags));
    }
    if (!window) {
        Log::error("platform", std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
        Log::info("platform", std::string("no GPU renderer (") + SDL_GetError() +
                                  "), drawing with the software renderer");
        renderer = SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        Log::error("platform", std::string("cannot draw in the window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window.get(), 160, 284);
#ifndef __EMSCRIPTEN__
    if (!app.icon.empty()) {
        setWindowIcon(window.get(), app.icon);
    }
#endif
    SDL_ShowWindow(window.get());
    auto view =
        std::make_unique<WindowView>(Token{}, std::move(video), std::move(window), renderer);
    if (fullscreen) {
        view->matchRealSize(kWindowManagerPatience); // the same refusal can meet a first start
    }
    Log::info("platform", "window " + std::to_string(w) + "x" + std::to_string(h) + " drawn by " +
                              view->getSdlRenderer().getBackendName() +
                              (view->hasVsync() ? " with vsync" : ""));
    return view;
}

bool WindowView::isFullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes this bit, so the test also holds for the desktop full
    // screen used here.
    return (SDL_GetWindowFlags(getWindow()) & SDL_WINDOW_FULLSCREEN) != 0;
}

void WindowView::toggleFullscreen() {
    // The result is not checked here; a refusal shows up in matchRealSize() as a size that does
    // not agree.
    SDL_SetWindowFullscreen(getWindow(),
                            isFullscreen() ? 0u : Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
    matchRealSize(kWindowManagerPatience);
}

bool WindowView::sizeIsReal() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(getWindow(), &w, &h);
    return nativeWindowSize(getWindow()) == Size(static_cast<float>(w), static_cast<float>(h));
}

void WindowView::matchRealSize(std::chrono::milliseconds patience) {
    // A window manager that grants the change resizes the window within a few frames.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // With a patience of 0 the deadline has already come, so the loop body is skipped and the
    // correction below happens at once.
    while (!sizeIsReal() && std::chrono::steady_clock::now() < deadline) {
        SDL_Delay(5);
        // Pumping lets SDL take in the resize, without which the sizes could not come to agree.
        // The events stay queued for the normal event handling.
        SDL_PumpEvents();
    }
    if (sizeIsReal()) {
        return;
    }
    // Read before full screen is left, so this is the size the window manager actually held the
    // window to.
    const Size real = nativeWindowSize(getWindow());
    const std::string size = std::to_string(static_cast<int>(real.width)) + "x" +
                             std::to_string(static_cast<int>(real.height));
    if (isFullscreen()) {
        SDL_SetWindowFullscreen(getWindow(), 0);
        Log::info("platform", "the window manager keeps the window at " + size +
                                  ": full screen is not available here");
    }
    // SDL reads the window's real size back when asked for the size it already has.
    SDL_SetWindowSize(getWindow(), static_cast<int>(real.width), static_cast<int>(real.height));
}

void WindowView::onEvent(const SDL_Event& event) {
    // Key repeats are ignored, otherwise holding F11 would keep switching back and forth.
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 &&
        event.key.keysym.scancode == SDL_SCANCODE_F11) {
        toggleFullscreen();
    } else if (event.type == SDL_WINDOWEVENT &&
               event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !isFullscreen() &&
               !sizeIsReal()) {
        // The size change has already been reported, so there is nothing to wait for. In full
        // screen this branch is skipped, because toggleFullscreen() does its own check.
        matchRealSize(std::chrono::milliseconds(0));
    }
}

} // namespace engine
