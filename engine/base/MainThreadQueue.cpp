/*
 * Keeps a mutex-guarded queue of work; running it swaps the whole queue out and makes the calls
 * with the lock released, so work may itself post more without deadlock.
 */
#include "engine/base/MainThreadQueue.h"

#include <utility>

namespace engine {

MainThreadQueue& MainThreadQueue::getInstance() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::post(std::function<void()> work) {
    // An empty function is dropped here, since calling it later would throw.
    if (!work) {
        return;
    }
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
}

std::size_t MainThreadQueue::runPending() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
    }
    for (auto& work : batch) {
        work();
    }
    return batch.size();
}

std::size_t MainThreadQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void MainThreadQueue::clear() {
    std::lock_guard lock(mutex_);
    pending_.clear();
}

} // namespace engine
