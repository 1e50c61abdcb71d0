// LaterParts: what the page brings only once the game has drawn its first frame, and which the
// work after that frame needs: the saved data, read from the browser's storage, and the rest of
// the program, the part the first frame does not run. A first visit draws sooner; the game does
// nothing more, nor does its time pass, until they are there, so it plays as it plays natively,
// where everything is there from the start. Browser build only. Depends on emscripten.
#pragma once

namespace engine {

class LaterParts {
public:
    static bool arrived();
};

} // namespace engine
