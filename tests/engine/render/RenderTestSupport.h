// Helpers for the renderer tests: an offscreen SDL window and renderer of a chosen backend, test
// pictures drawn in code and frame read-back; the shared temp folder and log capture.
#pragma once

#include "engine/base/Color.h"
#include "engine/render/SdlRenderer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

inline std::ostream& operator<<(std::ostream& out, Color4B c) {
    return out << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a)
               << ")";
}

} // namespace engine

namespace engine::test {

inline const char* kTestFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

using ::TempDir;

// An offscreen window with an SdlRenderer of the named SDL backend ("software", "opengl"), showing
// a design area of kDesign points. Made on demand, the SDL renderer is made when the first frame
// begins (ok() tells only then).
class OffscreenTarget {
public:
    static constexpr Size kDesign{640.0f, 1136.0f};

    OffscreenTarget(const char* backend, int width, int height, bool onDemand = false) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, backend);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return;
        }
        videoReady_ = true;
        const bool gl = std::string(backend) != "software" && !onDemand;
        window_ =
            SDL_CreateWindow("test", 0, 0, width, height,
                             SDL_WINDOW_HIDDEN | (gl ? Uint32{SDL_WINDOW_OPENGL} : Uint32{0}));
        if (window_ == nullptr) {
            return;
        }
        if (onDemand) {
            SDL_Window* window = window_;
            renderer_ = std::make_unique<SdlRenderer>(
                [this, window] {
                    ++renderersMade;
                    return SDL_CreateRenderer(window, -1, 0);
                },
                Size(static_cast<float>(width), static_cast<float>(height)));
            renderer_->setDesignSize(kDesign);
            return;
        }
        SDL_Renderer* sdl = SDL_CreateRenderer(window_, -1, 0);
        if (sdl == nullptr) {
            return;
        }
        renderer_ = std::make_unique<SdlRenderer>(sdl);
        renderer_->setDesignSize(kDesign);
    }
    ~OffscreenTarget() {
        renderer_.reset();
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        if (videoReady_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    SdlRenderer& renderer() { return *renderer_; }
    void destroyRenderer() { renderer_.reset(); }

    int renderersMade = 0;

private:
    bool videoReady_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Writes a picture of one color (ARGB) as PNG.
inline void writeSolidPng(const std::string& path, int w, int h, Uint32 argb) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(s.get(), nullptr, argb);
    IMG_SavePNG(s.get(), path.c_str());
}

// A saved frame, loaded back for pixel probes in output pixels (y down).
class Frame {
public:
    explicit Frame(const std::string& png) {
        Surface loaded(IMG_Load(png.c_str()));
        if (loaded) {
            surface_.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        }
    }
    bool ok() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    Color4B at(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        const Uint32 p = reinterpret_cast<const Uint32*>(row)[x];
        return {static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p),
                static_cast<Uint8>(p >> 24)};
    }

private:
    Surface surface_;
};

// The corners of an axis-aligned rectangle in the renderer's order (bottom-left first).
inline void quad(Vec2 (&corners)[4], Rect r) {
    corners[0] = {r.getMinX(), r.getMinY()};
    corners[1] = {r.getMaxX(), r.getMinY()};
    corners[2] = {r.getMaxX(), r.getMaxY()};
    corners[3] = {r.getMinX(), r.getMaxY()};
}

// A target of the named backend, or null where the machine does not have it.
inline std::unique_ptr<OffscreenTarget> openBackend(const char* backend, int width, int height) {
    auto target = std::make_unique<OffscreenTarget>(backend, width, height);
    if (!target->ok() || target->renderer().getBackendName() != backend) {
        return nullptr;
    }
    return target;
}

#define OPEN_OR_SKIP(target, w, h)                                                                 \
    auto target = openBackend(GetParam(), w, h);                                                   \
    if (!(target)) {                                                                               \
        GTEST_SKIP() << GetParam() << " renderer not available here";                              \
    }

// Close enough for blending and filtering differences between backends.
inline bool near(Color4B a, Color4B b, int tolerance = 6) {
    const auto close = [tolerance](int x, int y) {
        return x - y <= tolerance && y - x <= tolerance;
    };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

} // namespace engine::test
