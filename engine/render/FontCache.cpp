/*
 * Looks a font up by file and size and opens it on a miss. The cache keeps ownership, so the
 * pointer get() returns is valid until the cache is destroyed.
 */
#include "engine/render/FontCache.h"

#include "engine/base/Log.h"
#include "engine/render/AssetPaths.h"

#include <SDL_ttf.h>

namespace engine {

void FontCache::FontCloser::operator()(TTF_Font* font) const {
    TTF_CloseFont(font);
}

bool FontCache::ready() {
    if (!ttfStarted_) {
        // Set before the attempt, so a failed start is not retried.
        ttfStarted_ = true;
        ttfReady_ = TTF_Init() == 0;
        if (!ttfReady_) {
            Log::error("render", std::string("cannot start the font library: ") + TTF_GetError());
        }
    }
    return ttfReady_;
}

FontCache::~FontCache() {
    // Fonts must close before TTF_Quit(); left to member destruction, they would close after it.
    fonts_.clear();
    if (ttfReady_) {
        TTF_Quit();
    }
}

TTF_Font* FontCache::get(const std::string& file, int pixelSize) {
    if (pixelSize <= 0 || !ready()) {
        return nullptr;
    }
    const auto key = std::make_pair(file, pixelSize);
    if (const auto found = fonts_.find(key); found != fonts_.end()) {
        return found->second.get();
    }
    // Failures are kept by file alone: one failed size stops later opens at other sizes.
    if (failed_.contains(file)) {
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(AssetPaths::resolve(file).c_str(), pixelSize);
    if (font == nullptr) {
        failed_.insert(file);
        Log::error("render", "missing font " + file + ": " + TTF_GetError());
        return nullptr;
    }
    fonts_.emplace(key, font);
    return font;
}

} // namespace engine
