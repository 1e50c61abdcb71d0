#include "engine/render/SdlTexture.h"

#include <SDL.h>

namespace engine {

SdlTexture::SdlTexture(SDL_Texture* texture, Size size, bool placeholder,
                       const std::shared_ptr<const int>& owner)
    : texture_(texture), size_(size), placeholder_(placeholder), owner_(owner),
      ownerId_(owner.get()) {}

SdlTexture::~SdlTexture() {
    if (texture_ != nullptr && !owner_.expired()) {
        SDL_DestroyTexture(texture_);
    }
}

} // namespace engine
