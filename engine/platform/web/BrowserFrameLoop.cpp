#include "engine/platform/web/BrowserFrameLoop.h"

#include <cstdlib>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <utility>

EM_JS(void, zundra_report_exit, (int status), {
    if (Module.onGameExit)
        Module.onGameExit(status);
});

namespace engine {
namespace {

// The one loop of the page: the browser calls back into it, so it cannot live on a stack.
struct LoopState {
    BrowserFrameLoop::Frame frame;
    BrowserFrameLoop::Visibility visibility;
    unsigned long frames = 0;
    bool paused = false;
    bool stopped = false;
};

LoopState& state() {
    static LoopState loop;
    return loop;
}

void runFrame() {
    LoopState& loop = state();
    if (loop.stopped) {
        return;
    }
    ++loop.frames;
    if (!loop.frame()) {
        BrowserFrameLoop::stop(0);
    }
}

EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    LoopState& loop = state();
    if (loop.stopped) {
        return EM_FALSE;
    }
    const bool hidden = event->hidden != 0;
    if (hidden && !loop.paused) {
        loop.visibility(true);
        emscripten_pause_main_loop();
        loop.paused = true;
    } else if (!hidden && loop.paused) {
        emscripten_resume_main_loop();
        loop.paused = false;
        loop.visibility(false);
    }
    return EM_FALSE;
}

} // namespace

void BrowserFrameLoop::start(Frame frame, Visibility visibility) {
    LoopState& loop = state();
    loop.frame = std::move(frame);
    loop.visibility = std::move(visibility);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibilityChange);
    // 0 frames a second: the browser's animation frames; true: never return, keep this stack.
    emscripten_set_main_loop(runFrame, 0, true);
    std::abort(); // not reached: the call above unwinds to the browser
}

void BrowserFrameLoop::stop(int status) {
    LoopState& loop = state();
    if (loop.stopped) {
        return;
    }
    loop.stopped = true;
    emscripten_cancel_main_loop();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    zundra_report_exit(status);
}

unsigned long BrowserFrameLoop::frameCount() {
    return state().frames;
}

} // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE unsigned long zundra_frame_count() {
    return engine::BrowserFrameLoop::frameCount();
}
