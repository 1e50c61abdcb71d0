// The browser build's EventThread: a page runs on one thread, so the kit's events run on the
// frame thread, in the order they were posted, when the kit waits for them (every delivery does,
// and so does the destructor). Their handlers still hand the game its events through the
// main-thread queue, as natively.
#include "services/kit/EventThread.h"

namespace kit {

EventThread::EventThread() = default;

EventThread::~EventThread() {
    waitIdle();
}

void EventThread::post(std::function<void()> work) {
    pending_.push_back(std::move(work));
}

void EventThread::waitIdle() {
    // An event that posts and waits runs its follower here, after itself, as one thread would.
    if (busy_) {
        return;
    }
    busy_ = true;
    while (!pending_.empty()) {
        std::function<void()> work = std::move(pending_.front());
        pending_.pop_front();
        work();
    }
    busy_ = false;
}

} // namespace kit
