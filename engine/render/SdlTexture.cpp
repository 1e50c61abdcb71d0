/*
 * Holds a picture either as a surface waiting for a renderer or as an SDL texture, and moves it
 * from the first state to the second on the first successful draw request. Replacing the pixels
 * returns it to the waiting state under a new identity. A weak reference to the renderer's token
 * decides whether the texture may still be freed here. The static scans read a surface's alpha, so
 * they need the pixels before the upload releases them.
 */
#include "engine/render/SdlTexture.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <cstdint>
#include <string>
#include <utility>

namespace engine {

void SdlTexture::SurfaceFree::operator()(SDL_Surface* s) const {
    SDL_FreeSurface(s);
}

// The token is held weakly, so a texture never prolongs its renderer's life.
SdlTexture::SdlTexture(SDL_Texture* texture, Size size, Identity identity,
                       const std::shared_ptr<const int>& owner)
    : texture_(texture), size_(size), identity_(identity), owner_(owner), ownerId_(owner.get()) {}

SdlTexture::SdlTexture(SurfacePtr pixels, Size size, Identity identity,
                       const std::shared_ptr<const int>& owner)
    : texture_(nullptr), pixels_(std::move(pixels)), size_(size), identity_(identity),
      owner_(owner), ownerId_(owner.get()) {}

SdlTexture::~SdlTexture() {
    // SDL_DestroyRenderer frees its textures too, so after the token expires this pointer must not
    // be destroyed again.
    if (texture_ != nullptr && !owner_.expired()) {
        SDL_DestroyTexture(texture_);
    }
}

SDL_Texture* SdlTexture::upload(SDL_Renderer* renderer) const {
    if (texture_ == nullptr && pixels_ && renderer != nullptr) {
        texture_ = create(renderer, pixels_.get());
        if (texture_ == nullptr) {
            Log::error("render", std::string("cannot upload a picture: ") + SDL_GetError());
        }
        // The surface goes even when creation failed: the error is logged once, and later calls
        // return null until replacePixels brings new pixels.
        pixels_.reset();
    }
    return texture_;
}

void SdlTexture::replacePixels(SurfacePtr pixels, const Identity& identity) {
    identity_ = identity;
    if (texture_ != nullptr && !owner_.expired()) {
        SDL_DestroyTexture(texture_);
    }
    // Without this reset, upload would return the destroyed texture and ignore the new pixels.
    texture_ = nullptr;
    pixels_ = std::move(pixels);
}

SDL_Texture* SdlTexture::create(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

namespace {

// Tests the half-open range x0..x1, y0..y1. Callers must have checked for four-byte pixels with an
// alpha mask, and must keep the range inside the surface.
bool opaqueSpan(const SDL_Surface& surface, int x0, int y0, int x1, int y1) {
    const std::uint32_t mask = surface.format->Amask;
    for (int y = y0; y < y1; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch);
        for (int x = x0; x < x1; ++x) {
            if ((row[x] & mask) != mask) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

PixelRect SdlTexture::opaqueMiddle(const SDL_Surface& surface) {
    std::uint32_t key = 0;
    const SDL_PixelFormat& format = *surface.format;
    // SDL_GetColorKey returns 0 when a key is set; keyed pixels are transparent whatever their
    // alpha.
    if (surface.w < 1 || surface.h < 1 || format.BytesPerPixel != 4 || format.Amask == 0 ||
        SDL_GetColorKey(const_cast<SDL_Surface*>(&surface), &key) == 0) {
        return {};
    }
    int x0 = surface.w / 2;
    int y0 = surface.h / 2;
    int x1 = x0 + 1;
    int y1 = y0 + 1;
    if (!opaqueSpan(surface, x0, y0, x1, y1)) {
        return {};
    }
    // Each side moves out while the row or column it would take in is opaque all along.
    for (bool grew = true; grew;) {
        grew = false;
        if (x0 > 0 && opaqueSpan(surface, x0 - 1, y0, x0, y1)) {
            --x0;
            grew = true;
        }
        if (x1 < surface.w && opaqueSpan(surface, x1, y0, x1 + 1, y1)) {
            ++x1;
            grew = true;
        }
        if (y0 > 0 && opaqueSpan(surface, x0, y0 - 1, x1, y0)) {
            --y0;
            grew = true;
        }
        if (y1 < surface.h && opaqueSpan(surface, x0, y1, x1, y1 + 1)) {
            ++y1;
            grew = true;
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool SdlTexture::isOpaque(const SDL_Surface& surface) {
    const SDL_PixelFormat& format = *surface.format;
    std::uint32_t key = 0;
    if (SDL_GetColorKey(const_cast<SDL_Surface*>(&surface), &key) == 0) {
        return false;
    }
    // Paletted formats do not count as alpha formats, yet their colors may carry alpha, so they go
    // on to the size check and yield false.
    if (!SDL_ISPIXELFORMAT_ALPHA(format.format) && format.palette == nullptr) {
        return true;
    }
    if (format.BytesPerPixel != 4 || format.Amask == 0) {
        return false;
    }
    for (int y = 0; y < surface.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch);
        for (int x = 0; x < surface.w; ++x) {
            if ((row[x] & format.Amask) != format.Amask) {
                return false;
            }
        }
    }
    return true;
}

} // namespace engine
