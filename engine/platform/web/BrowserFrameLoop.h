// BrowserFrameLoop: the frame loop of the browser build, where the page owns the loop and the
// game gets a call per animation frame (requestAnimationFrame, through emscripten's main loop).
// start() never returns: the caller's stack stays alive, and `frame` runs once a browser frame
// until it returns false; stop() ends it and tells the page the exit status. While the tab is
// hidden no frame runs: `visibility` hears of it (true: hidden) before the loop pauses and after
// it resumes. One loop per page. Browser build only. Depends on emscripten.
#pragma once

#include <functional>

namespace engine {

class BrowserFrameLoop {
public:
    using Frame = std::function<bool()>;
    using Visibility = std::function<void(bool hidden)>;

    [[noreturn]] static void start(Frame frame, Visibility visibility);
    // Ends the loop after the frame that is running; the page's Module.onGameExit, if any,
    // receives the status.
    static void stop(int status);
    // Frames the loop has run (the page reads it too, as Module.frameCount()).
    static unsigned long frameCount();
};

} // namespace engine
