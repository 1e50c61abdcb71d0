// SdlRenderer: the Renderer over one SDL_Renderer. Every quad goes through SDL_RenderGeometry
// (any affine corners, vertex color = tint and opacity, alpha blending); pictures come from
// SDL2_image and are cached per file name; text is rasterised by SDL2_ttf into one white texture
// per label, at the output's density where that is finer than the design grid. Design points are
// mapped to the output pixels with the show-all policy (black bands) using the renderer's output
// size, so high-DPI windows draw at full resolution. A frame is drawn into an offscreen target
// so it can be read back as PNG after it was presented.
// Main thread only. Depends on SDL2, SDL2_image, SDL2_ttf, engine/base (Log).
#pragma once

#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlTexture.h"
#include "engine/render/ShowAllViewport.h"

#include <SDL.h>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class SdlRenderer final : public Renderer {
public:
    // Takes ownership of `renderer`; the window it draws to must outlive this object.
    explicit SdlRenderer(SDL_Renderer* renderer);
    // Calls `makeRenderer` when the first frame begins and owns what it returns; until then the
    // output is `outputSize` pixels. When it returns null, frames draw nothing and cannot be saved.
    SdlRenderer(std::function<SDL_Renderer*()> makeRenderer, Size outputSize);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    std::shared_ptr<Texture> loadTexture(const std::string& file) override;
    std::shared_ptr<Texture> renderText(const TextStyle& style, const std::string& utf8) override;
    void drawTexture(const Texture& texture, const Vec2 (&corners)[4], Color4B color) override;
    void fillRect(const Rect& rect, Color4B color) override;
    void pushClip(const Rect& rect) override;
    void popClip() override;

    void setDesignSize(Size size);
    Size getDesignSize() const { return designSize_; }
    // Output pixels as SDL reports them now (they change on resize and between displays).
    Size queryOutputSize() const;
    // The mapping of the frame being drawn, or of the last one.
    const ShowAllViewport& getViewport() const { return viewport_; }

    // Starts a frame: bands black, design area in `clearColor`, drawing clipped to the design area.
    void beginFrame(Color4B clearColor);
    // Returns once the GPU has drawn the frame so far (reading one pixel back makes it finish).
    void finishFrame();
    // Ends the frame; with `present` it is shown.
    void endFrame(bool present);
    // Writes the frame being drawn as PNG (before endFrame presents it; a frame never presented
    // can be saved after); false (with one log line) when it cannot.
    bool saveFrame(const std::string& pngPath);

    // Quads handed to SDL in the frame being drawn (or the last one): those wholly outside the
    // clip are left out.
    int getQuadsSent() const { return quadsSent_; }

    // SDL's name of the renderer ("opengl", "software"), or "none" before the first frame of a
    // renderer made on demand.
    std::string getBackendName() const;
    // False until a renderer made on demand exists.
    bool isStarted() const { return static_cast<bool>(renderer_); }

private:
    struct RendererDestroyer {
        void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    };

    using SurfacePtr = SdlTexture::SurfacePtr;

    // Uploads the pixels now when the SDL renderer exists, else keeps them for the first draw.
    std::shared_ptr<SdlTexture> fromSurface(SurfacePtr surface, Size size, bool placeholder);
    std::shared_ptr<SdlTexture> makePlaceholder(int width, int height);
    std::shared_ptr<SdlTexture> textPlaceholder(const TextStyle& style, const std::string& utf8);
    bool startRenderer();
    void applyClip();
    // Sends quad_ unless it lies wholly outside the clip.
    void sendQuad(SDL_Texture* texture);

    std::unique_ptr<SDL_Renderer, RendererDestroyer> renderer_;
    std::function<SDL_Renderer*()> makeRenderer_;
    Size outputBeforeStart_;
    // Textures check this token before freeing: SDL frees them all with the renderer.
    std::shared_ptr<const int> alive_;
    FontCache fonts_;
    std::unordered_map<std::string, std::shared_ptr<SdlTexture>> textures_;
    std::shared_ptr<SdlTexture> placeholder_;
    bool hasFrame_ = false;
    // Until the view sets one, the output's size: a point a pixel.
    Size designSize_;
    ShowAllViewport viewport_;
    std::vector<Rect> clipStack_;
    // The clip in pixels; nothing is drawn while it is empty.
    PixelRect clipPixels_;
    int quadsSent_ = 0;
    SDL_Vertex quad_[4]{};
};

} // namespace engine
