// FontCache: opened TrueType fonts, one per (file, pixel size), kept until the cache goes away.
// A font file that cannot be opened logs one error line naming it, once per file. Depends on
// SDL2_ttf (initialised when the first font is asked for, so a frame without text never starts
// it, and closed with the cache) and AssetPaths.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontCache {
public:
    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font, or null when the file cannot be opened.
    TTF_Font* get(const std::string& file, int pixelSize);

private:
    struct FontCloser {
        void operator()(TTF_Font* font) const;
    };

    // Starts SDL2_ttf the first time; false (logged once) when it cannot start.
    bool ready();

    bool ttfStarted_ = false;
    bool ttfReady_ = false;
    std::map<std::pair<std::string, int>, std::unique_ptr<TTF_Font, FontCloser>> fonts_;
    std::set<std::string> failed_;
};

} // namespace engine
