// Clipboard: puts a text where the player can paste it: SDL's clipboard natively (the desktop's,
// once a window's video is up), the page's navigator.clipboard in the browser (which asks for a
// recent touch or click, as the button that copies brings). Depends on SDL2 (and, in the browser,
// on emscripten).
#pragma once

#include <string>

namespace engine {

class Clipboard {
public:
    // False when this platform has no clipboard to take it (no video yet, say).
    static bool setText(const std::string& text);
};

} // namespace engine
