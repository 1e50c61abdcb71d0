// SdlRenderer: the Renderer over one SDL_Renderer. A frame is gathered first (DrawList) and sent
// when it is finished, saved or presented: each run of quads of one texture goes to SDL in one
// SDL_RenderGeometry call (any affine corners, vertex color = tint and opacity); a quad of an
// opaque picture (or an opaque fill) at full opacity is drawn without blending, and one that a
// later opaque rectangle (an opaque quad, or the opaque middle of a picture such as a button's
// face) hides wholly is not drawn. Pictures come from SDL2_image and are cached
// per file name; text is rasterised by SDL2_ttf into one white texture per label, at the output's
// density where that is finer than the design grid. Design points are mapped to the output pixels
// with the show-all policy using the renderer's output size, so high-DPI windows draw at full
// resolution. Whatever covers the whole design area (a background, a fade) is carried on into
// the bands beside it, its edge pixels stretched across them, and so is a rectangle along a whole
// edge (a shade at the top); the rest is clipped to the design area. The backdrop (the layers over
// the whole design area that start a frame) is kept in a texture of the output's size once it has
// been the same for two frames and copied from there while it stays the same. A frame identical to
// the one last presented can be left undrawn. Main thread only. Depends on SDL2, SDL2_image,
// SDL2_ttf, engine/base (Log).
#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/FontCache.h"
#include "engine/render/FrameCost.h"
#include "engine/render/QuadGeometry.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlTexture.h"
#include "engine/render/ShowAllViewport.h"

#include <SDL.h>
#include <cstdint>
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
    void reloadTexture(const std::string& file) override;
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

    // True when the frame gathered so far would draw exactly what the last presented frame shows.
    bool isFrameUnchanged() const;
    // Leaves the frame gathered so far undrawn: the one on screen stays.
    void dropFrame();
    // The next frame is drawn even when unchanged (the window's pixels were lost or exposed).
    void requestRedraw() { redraw_ = true; }

    // Quads kept for the frame being gathered (or the last one): those wholly outside the clip
    // are left out.
    int getQuadsSent() const { return quadsSent_; }
    // What the last frame sent cost.
    const FrameCost& getFrameCost() const { return cost_; }

    // Every SDL call a frame sends, as it sends it, for a benchmark to make the same calls by hand.
    struct SentCall {
        enum class Kind : std::uint8_t {
            Clear,        // the whole output black (the design area in `color` unless black)
            Geometry,     // `vertices` (quads) of `texture` (0: a fill) within `clip`
            KeepBackdrop, // what follows up to EndBackdrop draws into the kept backdrop
            EndBackdrop,
            CopyBackdrop // the kept backdrop's pixels in `clip`, copied as they are
        };
        Kind kind = Kind::Geometry;
        std::uint64_t texture = 0;
        SDL_Texture* sdl = nullptr;
        bool blend = true;
        PixelRect clip;
        Color4B color;
        const SDL_Vertex* vertices = nullptr;
        int quads = 0;
    };
    void setSendObserver(std::function<void(const SentCall&)> observer) {
        sendObserver_ = std::move(observer);
    }
    // The picture file a texture was loaded from, or empty (text, placeholders).
    std::string textureFile(std::uint64_t serial) const;

    // SDL's name of the renderer ("opengl", "software"), or "none" before the first frame of a
    // renderer made on demand.
    std::string getBackendName() const;
    // False until a renderer made on demand exists.
    bool isStarted() const { return static_cast<bool>(renderer_); }

private:
    struct RendererDestroyer {
        void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    };
    struct TextureDestroyer {
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };
    // An opaque rectangle of pixels that a run draws, hiding what earlier runs put under it.
    struct Occluder {
        std::size_t run;
        PixelRect pixels;
    };

    using SurfacePtr = SdlTexture::SurfacePtr;

    // A new serial, and what the pixels say of their opacity.
    SdlTexture::Identity identityOf(const SDL_Surface& surface, bool placeholder);
    // Uploads the pixels now when the SDL renderer exists, else keeps them for the first draw.
    std::shared_ptr<SdlTexture> fromSurface(SurfacePtr surface, Size size, bool placeholder);
    std::shared_ptr<SdlTexture> makePlaceholder(int width, int height);
    std::shared_ptr<SdlTexture> textPlaceholder(const TextStyle& style, const std::string& utf8);
    bool startRenderer();
    void applyClip();
    // Gathers quad_ unless it lies wholly outside the clip.
    void addQuad(const SdlTexture* texture, SDL_Texture* sdl, bool opaque);
    // Adds the run that carries quad_ into the band before the design area (`low`: left or top)
    // and the one after it.
    void addBands(const DrawRun& edge, bool low, bool high);

    // Sends the gathered frame to SDL, once.
    void submit();
    void findOccluders();
    // The whole pixels of the opaque middle (texture coordinates `uv`) of an axis-aligned quad.
    static PixelRect opaqueMiddleOf(const SDL_Vertex* quad, const PixelBounds& uv,
                                    const PixelRect& clip);
    // The design area less the rows that opaque rectangles as wide as it, drawn after `run`, hide.
    PixelRect visibleDesignArea(std::size_t run) const;
    bool hiddenByLaterRun(std::size_t run, const PixelRect& touched) const;
    void clearOutput();
    void drawRun(std::size_t index, bool whole);
    // True when the backdrop of `runs` runs is drawn from the kept copy (made now if needed).
    bool useKeptBackdrop(std::size_t runs);
    bool keepBackdrop(std::size_t runs);
    void copyKeptBackdrop();
    PixelRect outputPixels() const;

    std::unique_ptr<SDL_Renderer, RendererDestroyer> renderer_;
    // The kept backdrop; freed before the renderer.
    std::unique_ptr<SDL_Texture, TextureDestroyer> backdrop_;
    DrawList keptBackdrop_;
    bool backdropUnavailable_ = false;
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
    std::uint64_t nextSerial_ = 1;

    DrawList frame_;
    // The frame sent before this one, and whether it was presented.
    DrawList last_;
    bool hasLast_ = false;
    bool lastPresented_ = false;
    // The frame being gathered has not been sent; the one gathered has been sent.
    bool frameOpen_ = false;
    bool frameSent_ = false;
    bool framePresented_ = false;
    bool redraw_ = true;
    std::vector<Occluder> occluders_;
    std::vector<SDL_Vertex> kept_;
    std::vector<PixelRect> copyPieces_;
    std::vector<int> indices_;
    FrameCost cost_;
    std::function<void(const SentCall&)> sendObserver_;
};

} // namespace engine
