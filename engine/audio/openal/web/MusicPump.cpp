// The browser build's MusicPump: a page timer on the frame thread. The browser slows timers in a
// hidden tab, where the music is paused anyway.
#include "engine/audio/openal/MusicPump.h"

#include <emscripten/eventloop.h>

namespace engine::openal {

MusicPump::MusicPump(std::function<void()> pump, std::chrono::milliseconds interval)
    : pump_(std::move(pump)), interval_(interval) {
    timer_ = emscripten_set_interval([](void* self) { static_cast<MusicPump*>(self)->pump_(); },
                                     static_cast<double>(interval_.count()), this);
}

MusicPump::~MusicPump() {
    emscripten_clear_interval(timer_);
}

} // namespace engine::openal
