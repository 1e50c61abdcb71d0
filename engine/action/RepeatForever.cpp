/*
 * Runs one inner action over and over on a single local timeline. cycleStart_ is where the current
 * run began: times passed to the inner action have it subtracted, and event times it reports have
 * it added back. seek moves only within the current run, while fireEvents is what steps from one
 * run to the next.
 */
#include "engine/action/RepeatForever.h"

#include <algorithm>

namespace engine {

RepeatForever::RepeatForever(FiniteTimeAction* action) : inner_(action) {}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (action == nullptr) {
        return nullptr;
    }
    auto* repeat = new RepeatForever(action);
    return finishCreate(repeat, true);
}

double RepeatForever::period() const {
    return std::max(inner_->getDuration(), kMinimumPeriod);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    cycleStart_ = 0.0;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

double RepeatForever::nextEventTime() const {
    if (stopped_) {
        return kNever;
    }
    if (!inner_->isDone()) {
        return cycleStart_ + inner_->nextEventTime();
    }
    return cycleStart_ + period();
}

void RepeatForever::seek(double localTime) {
    if (!stopped_ && !inner_->isDone()) {
        inner_->seek(localTime - cycleStart_);
    }
}

void RepeatForever::fireEvents(double localTime) {
    // stopped_ is read again on each pass, so a stop made during the inner fireEvents ends the
    // loop before another run starts.
    while (!stopped_) {
        if (!inner_->isDone()) {
            const double cycleTime = localTime - cycleStart_;
            if (inner_->nextEventTime() > cycleTime + kTimeEpsilon) {
                return;
            }
            inner_->fireEvents(cycleTime);
            continue;
        }
        const double nextCycle = cycleStart_ + period();
        if (nextCycle > localTime + kTimeEpsilon) {
            return;
        }
        // Advancing by the period, not to localTime, avoids drift: a 0.5 s action at localTime 1.2
        // restarts at 0.5 and 1.0, then seeks to 0.2.
        cycleStart_ = nextCycle;
        inner_->startWithTarget(target_);
        inner_->seek(localTime - cycleStart_);
    }
}

} // namespace engine
