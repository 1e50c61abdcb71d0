/*
 * Creates, lazily uploads and releases one picture's SDL texture. An object starts with either a
 * finished texture or a surface; upload() turns the surface into a texture through create(), and
 * the destructor frees the texture only while the owner token lives.
 */
#include "engine/render/SdlTexture.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <string>

namespace engine {

void SdlTexture::SurfaceFree::operator()(SDL_Surface* s) const {
    SDL_FreeSurface(s);
}

// ownerId_ is kept for comparison only and never dereferenced. belongsTo() also checks that the
// token is alive, since a later token could reuse the same address.
SdlTexture::SdlTexture(SDL_Texture* texture, Size size, bool placeholder,
                       const std::shared_ptr<const int>& owner)
    : texture_(texture), size_(size), placeholder_(placeholder), owner_(owner),
      ownerId_(owner.get()) {}

SdlTexture::SdlTexture(SurfacePtr pixels, Size size, bool placeholder,
                       const std::shared_ptr<const int>& owner)
    : texture_(nullptr), pixels_(std::move(pixels)), size_(size), placeholder_(placeholder),
      owner_(owner), ownerId_(owner.get()) {}

SdlTexture::~SdlTexture() {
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
        // The pixels go even when creation failed, so the error is logged once and later calls
        // return null without trying again.
        pixels_.reset();
    }
    return texture_;
}

SDL_Texture* SdlTexture::create(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

} // namespace engine
