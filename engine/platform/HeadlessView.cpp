/*
 * Builds a view on a hidden window and puts off the costly part, the renderer. make() starts SDL
 * video, creates the window and gives SdlRenderer a function that calls makeRenderer() later; then
 * the view takes over all three. A failure of video or window shows at once as a null view, but a
 * renderer failure shows when that function runs.
 */
#include "engine/platform/HeadlessView.h"

#include "engine/base/Log.h"
#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <string>

namespace engine {
namespace {

// Made at the first frame. SDL turns the plain window into an OpenGL one for its GL renderer, and
// back when that fails.
SDL_Renderer* makeRenderer(SDL_Window* window, const GLContextAttrs& attrs) {
    // The attributes must be set before SDL_CreateRenderer, which may remake the window for OpenGL
    // and reads them then.
    applyGLContextAttrs(attrs);
    // An index of -1 lets SDL pick the first driver that supports the flags.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) {
        Log::info("platform", std::string("no OpenGL offscreen (") + SDL_GetError() +
                                  "), drawing with the software renderer");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        Log::error("platform", std::string("cannot make a headless renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    Log::info("platform", "headless view " + std::to_string(w) + "x" + std::to_string(h) +
                              " drawn by " + (info.name != nullptr ? info.name : "unknown"));
    return renderer;
}

} // namespace

HeadlessView::HeadlessView(Token, std::unique_ptr<SdlVideo> video, WindowPtr window,
                           std::unique_ptr<SdlRenderer> renderer)
    : SdlView(std::move(video), std::move(window), std::move(renderer), false) {}

std::unique_ptr<HeadlessView> HeadlessView::make(Size frame, const GLContextAttrs& attrs) {
    auto video = std::make_unique<SdlVideo>("offscreen");
    if (!video->ok()) {
        Log::error("platform", "cannot start SDL video: " + video->error());
        return nullptr;
    }
    // Nobody sees the window, so it has no title.
    WindowPtr window(SDL_CreateWindow("", 0, 0, static_cast<int>(frame.width),
                                      static_cast<int>(frame.height), SDL_WINDOW_HIDDEN));
    if (!window) {
        Log::error("platform", std::string("cannot make a headless window: ") + SDL_GetError());
        return nullptr;
    }
    // The function outlives this call, so it holds the raw window pointer, which stays valid when
    // the WindowPtr moves into the view, and its own copy of attrs, which may refer to the
    // temporary of the default argument.
    SDL_Window* target = window.get();
    auto renderer = std::make_unique<SdlRenderer>(
        [target, attrs] { return makeRenderer(target, attrs); }, frame);
    return std::make_unique<HeadlessView>(Token{}, std::move(video), std::move(window),
                                          std::move(renderer));
}

} // namespace engine
