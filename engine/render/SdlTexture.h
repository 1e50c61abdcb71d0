// SdlTexture: a Texture of one SdlRenderer: one SDL_Texture, or the picture's pixels while the
// renderer has not made its SDL renderer yet (headless runs draw only when asked), uploaded the
// first time the texture is drawn. The renderer owns the GPU side; a texture that outlives its
// renderer (a node kept past shutdown) becomes inert instead of freeing memory SDL already freed.
// Each texture has a serial from its renderer (what a frame's drawing compares, as an address may
// be reused), knows whether every one of its pixels is opaque (drawn then without blending) and
// where a rectangle of them is (what it hides of what lies under it).
// Depends on SDL2.
#pragma once

#include "engine/render/ShowAllViewport.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class SdlTexture final : public Texture {
public:
    struct SurfaceFree {
        void operator()(SDL_Surface* s) const;
    };
    using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

    struct Identity {
        std::uint64_t serial = 0;
        bool opaque = false;
        bool placeholder = false;
        // A rectangle of texels, all fully opaque, around the picture's middle (empty: none), and
        // the picture's size in texels.
        PixelRect opaqueTexels;
        int texelsWide = 0;
        int texelsHigh = 0;
    };

    // `owner` is the renderer's liveness token; the texture is destroyed only while it lives.
    SdlTexture(SDL_Texture* texture, Size size, Identity identity,
               const std::shared_ptr<const int>& owner);
    // Pixels kept until upload(); `size` in design points.
    SdlTexture(SurfacePtr pixels, Size size, Identity identity,
               const std::shared_ptr<const int>& owner);
    ~SdlTexture() override;
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;

    Size getSize() const override { return size_; }
    bool isPlaceholder() const override { return identity_.placeholder; }
    std::uint64_t getSerial() const { return identity_.serial; }
    bool isOpaque() const { return identity_.opaque; }
    const Identity& getIdentity() const { return identity_; }

    // Null while the pixels wait for upload, or when there was nothing to upload.
    SDL_Texture* get() const { return texture_; }
    // The SDL texture, made from the kept pixels the first time (which are then freed); null when
    // SDL cannot make it.
    SDL_Texture* upload(SDL_Renderer* renderer) const;
    bool belongsTo(const int* owner) const { return ownerId_ == owner && !owner_.expired(); }
    // New pixels of the same size, uploaded the next time the texture is drawn, with the
    // identity (a new serial) that goes with them.
    void replacePixels(SurfacePtr pixels, const Identity& identity);

    // A texture of the surface with the blending and filtering every picture is drawn with.
    static SDL_Texture* create(SDL_Renderer* renderer, SDL_Surface* surface);
    // True when every pixel of the surface is fully opaque (a format without alpha, or alpha 255
    // throughout); false for formats it cannot read quickly.
    static bool isOpaque(const SDL_Surface& surface);
    // A large rectangle of fully opaque texels grown from the picture's middle (the face of a
    // button); empty when the middle is not opaque or the format cannot be read quickly.
    static PixelRect opaqueMiddle(const SDL_Surface& surface);

private:
    // Drawing is const to the scene graph; the upload only changes where the pixels live.
    mutable SDL_Texture* texture_;
    mutable SurfacePtr pixels_;
    Size size_;
    Identity identity_;
    std::weak_ptr<const int> owner_;
    const int* ownerId_;
};

} // namespace engine
