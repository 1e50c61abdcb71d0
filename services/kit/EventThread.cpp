/*
 * Runs posted work in order on one thread, with a mutex guarding the queue and the two flags.
 */
#include "services/kit/EventThread.h"

namespace kit {

EventThread::EventThread() : thread_([this] { run(); }) {}

EventThread::~EventThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void EventThread::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void EventThread::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
}

void EventThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        // Reached with an empty queue only when stopping, so posted work is drained before the
        // thread ends.
        if (pending_.empty()) {
            return;
        }
        std::function<void()> work = std::move(pending_.front());
        pending_.pop_front();
        busy_ = true;
        // Unlocked while the work runs, so it can post more; busy_ keeps waitIdle() waiting
        // meanwhile.
        lock.unlock();
        work();
        lock.lock();
        busy_ = false;
        if (pending_.empty()) {
            idle_.notify_all();
        }
    }
}

} // namespace kit
