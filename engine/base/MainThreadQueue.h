// MainThreadQueue: hands work from any thread to the frame thread. post() is thread-safe;
// runPending() runs, on the frame thread, what was posted before it was called, in FIFO order
// (work posted while it runs waits for the next call). Depends on the standard library only.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class MainThreadQueue {
public:
    static MainThreadQueue& getInstance();

    void post(std::function<void()> work);
    // Returns how many calls ran.
    std::size_t runPending();
    std::size_t pendingCount() const;
    void clear();

private:
    MainThreadQueue() = default;
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
};

} // namespace engine
