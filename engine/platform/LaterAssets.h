// LaterAssets: the asset files that arrive only after the game has started. A page fetches what
// the first screens do not need (the other screens' pictures, the music) once the game has drawn
// its first frame, so a first visit plays sooner; natively every file is there from the start and
// the list is empty. In the browser the page names them (Module.laterAssets) and calls
// zundra_assets_arrived with each one once it is in the asset folder: the audio engine waits for
// the music meanwhile, and a picture's transparent stand-in of its size is redrawn as the picture.
// Depends on the standard library (and, in the browser, on emscripten).
#pragma once

#include <set>
#include <string>

namespace engine {

class LaterAssets {
public:
    // Asset file names, relative to the asset folder.
    static std::set<std::string> names();
};

} // namespace engine
