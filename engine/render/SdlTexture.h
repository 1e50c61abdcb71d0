// SdlTexture: a Texture backed by one SDL_Texture of one SdlRenderer. The renderer owns the GPU
// side; a texture that outlives its renderer (a node kept past shutdown) becomes inert instead of
// freeing memory SDL already freed. Depends on SDL2.
#pragma once

#include "engine/render/Texture.h"

#include <memory>

struct SDL_Texture;

namespace engine {

class SdlTexture final : public Texture {
public:
    // `owner` is the renderer's liveness token; the texture is destroyed only while it lives.
    SdlTexture(SDL_Texture* texture, Size size, bool placeholder,
               const std::shared_ptr<const int>& owner);
    ~SdlTexture() override;
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;

    Size getSize() const override { return size_; }
    bool isPlaceholder() const override { return placeholder_; }

    SDL_Texture* get() const { return texture_; }
    bool belongsTo(const int* owner) const { return ownerId_ == owner && !owner_.expired(); }

private:
    SDL_Texture* texture_;
    Size size_;
    bool placeholder_;
    std::weak_ptr<const int> owner_;
    const int* ownerId_;
};

} // namespace engine
