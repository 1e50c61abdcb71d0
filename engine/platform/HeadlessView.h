// HeadlessView: a view without a visible window, for tests, benchmarks, replays and demos. It uses
// SDL's offscreen video driver with the OpenGL renderer over EGL where that works (Mesa's
// llvmpipe without a GPU), else SDL's software renderer. The frame is the design size unless
// another is given. Frames are drawn only when the runner asks and never presented.
// Depends on SDL2 and engine/render.
#pragma once

#include "engine/platform/GLContextAttrs.h"
#include "engine/platform/SdlView.h"

#include <memory>
#include <optional>

namespace engine {

class HeadlessView final : public SdlView {
public:
    static constexpr Size kDefaultFrame{640.0f, 1136.0f};

    // Null, with a log line, when SDL cannot make even a software renderer.
    static std::unique_ptr<HeadlessView> make(std::optional<Size> frame = std::nullopt,
                                              const GLContextAttrs& attrs = {});

private:
    struct Token {};

public:
    // Use make(); the token keeps construction inside this class.
    HeadlessView(Token, std::unique_ptr<SdlVideo> video, WindowPtr window, SDL_Renderer* renderer)
        : SdlView(std::move(video), std::move(window), renderer, false) {}
};

} // namespace engine
