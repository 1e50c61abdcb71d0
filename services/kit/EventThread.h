// EventThread: the kit's own thread, on which service events are delivered, as a real SDK would
// deliver them off the frame thread. post() is thread-safe and keeps order; the work runs one at a
// time on the thread. The destructor runs what was posted before it, then joins. In the browser
// build (web/EventThread.cpp) there is no thread: the work runs in order on the frame thread.
// Depends on the standard library only.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kit {

class EventThread {
public:
    EventThread();
    ~EventThread();
    EventThread(const EventThread&) = delete;
    EventThread& operator=(const EventThread&) = delete;

    void post(std::function<void()> work);
    // Blocks until everything posted before this call has run (tests, shutdown).
    void waitIdle();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> pending_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace kit
