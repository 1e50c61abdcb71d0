/*
 * Answers size questions about pictures without drawing: loadTexture() decodes a file, keeps its
 * width and height, and serves later requests from the map.
 */
#include "engine/render/MeasuringRenderer.h"

#include "engine/base/Log.h"
#include "engine/render/AssetPaths.h"

#include <SDL_image.h>

namespace engine {

namespace {

// Carries no pixels, so a drawing renderer has nothing to draw from it.
class SizeOnlyTexture final : public Texture {
public:
    SizeOnlyTexture(Size size, bool placeholder) : size_(size), placeholder_(placeholder) {}
    Size getSize() const override { return size_; }
    bool isPlaceholder() const override { return placeholder_; }

private:
    Size size_;
    bool placeholder_;
};

} // namespace

std::shared_ptr<Texture> MeasuringRenderer::loadTexture(const std::string& file) {
    if (const auto found = sizes_.find(file); found != sizes_.end()) {
        return found->second;
    }
    std::shared_ptr<Texture> texture;
    if (SDL_Surface* surface = IMG_Load(AssetPaths::resolve(file).c_str())) {
        texture = std::make_shared<SizeOnlyTexture>(
            Size(static_cast<float>(surface->w), static_cast<float>(surface->h)), false);
        // The dimensions have been copied by now, so the pixels can go.
        SDL_FreeSurface(surface);
    } else {
        Log::error("render", "missing picture " + file + ": " + IMG_GetError());
        texture = std::make_shared<SizeOnlyTexture>(Size(kPlaceholderSide, kPlaceholderSide), true);
    }
    // Placeholders are stored too, so a missing file is neither retried nor logged again.
    sizes_.emplace(file, texture);
    return texture;
}

std::shared_ptr<Texture> MeasuringRenderer::renderText(const TextStyle&, const std::string&) {
    return nullptr;
}

} // namespace engine
