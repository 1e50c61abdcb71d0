#include "engine/platform/HeadlessView.h"

#include "engine/base/Log.h"
#include "engine/render/SdlRenderer.h"

#include <SDL.h>

namespace engine {

std::unique_ptr<HeadlessView> HeadlessView::make(std::optional<Size> frame,
                                                 const GLContextAttrs& attrs) {
    auto video = std::make_unique<SdlVideo>("offscreen");
    if (!video->ok()) {
        return nullptr;
    }
    const Size size = frame.value_or(kDefaultFrame);
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    applyGLContextAttrs(attrs);
    WindowPtr window(SDL_CreateWindow("zundra", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
    SDL_Renderer* renderer = nullptr;
    if (window) {
        renderer = SDL_CreateRenderer(window.get(), -1,
                                      SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    }
    if (renderer == nullptr) {
        Log::info("platform", std::string("no OpenGL offscreen (") + SDL_GetError() +
                                  "), drawing with the software renderer");
        window.reset(SDL_CreateWindow("zundra", 0, 0, w, h, SDL_WINDOW_HIDDEN));
        if (window) {
            renderer = SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (renderer == nullptr) {
        Log::error("platform", std::string("cannot make a headless renderer: ") + SDL_GetError());
        return nullptr;
    }
    auto view =
        std::make_unique<HeadlessView>(Token{}, std::move(video), std::move(window), renderer);
    Log::info("platform", "headless view " + std::to_string(w) + "x" + std::to_string(h) +
                              " drawn by " + view->getSdlRenderer().getBackendName());
    return view;
}

} // namespace engine
