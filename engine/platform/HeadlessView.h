// HeadlessView: a view without a visible window, for tests, benchmarks, replays and demos, on SDL's
// offscreen video driver. Most headless runs never draw, so no GPU driver is started until the
// first frame is drawn (a screenshot, a comparison with a real window): then the OpenGL renderer
// over EGL where that works (Mesa's llvmpipe without a GPU), which gives a window's pixels, else
// SDL's software renderer. Frames are never presented. Depends on SDL2 and engine/render.
#pragma once

#include "engine/platform/GLContextAttrs.h"
#include "engine/platform/SdlView.h"

#include <memory>

namespace engine {

class HeadlessView final : public SdlView {
public:
    // A frame of `frame` pixels. Null, with a log line, when SDL's offscreen video cannot start.
    static std::unique_ptr<HeadlessView> make(Size frame, const GLContextAttrs& attrs = {});

private:
    struct Token {};

public:
    // Use make(); the token keeps construction inside this class.
    HeadlessView(Token, std::unique_ptr<SdlVideo> video, WindowPtr window,
                 std::unique_ptr<SdlRenderer> renderer);
};

} // namespace engine
