// MusicPump: keeps the music's buffers full while a real device plays, by calling `pump` every
// `interval` until it is destroyed: natively on a small thread of its own, in the browser build
// (web/MusicPump.cpp) from a page timer on the frame thread, which is the only thread there.
// `pump` must be safe to call beside the frame thread's use of the music (MusicStream locks).
// Depends on the standard library (and emscripten in the browser).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace engine::openal {

class MusicPump {
public:
    MusicPump(std::function<void()> pump, std::chrono::milliseconds interval);
    ~MusicPump();
    MusicPump(const MusicPump&) = delete;
    MusicPump& operator=(const MusicPump&) = delete;

private:
    std::function<void()> pump_;
    std::chrono::milliseconds interval_;
#ifdef __EMSCRIPTEN__
    long timer_ = 0;
#else
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
#endif
};

} // namespace engine::openal
