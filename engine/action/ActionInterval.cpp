/*
 * Turns local time into progress and ends the action: seek applies the states on the way, and
 * fireEvents applies the last one and sets done_, after which both do nothing until the next
 * startWithTarget.
 */
#include "engine/action/ActionInterval.h"

#include <algorithm>

namespace engine {

ActionInterval::ActionInterval(double duration) : FiniteTimeAction(duration) {}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

double ActionInterval::nextEventTime() const {
    return done_ ? kNever : duration_;
}

double ActionInterval::progressAt(double localTime) const {
    if (duration_ <= 0.0) {
        // No length counts as complete, which also avoids a division by zero.
        return 1.0;
    }
    return std::clamp(localTime / duration_, 0.0, 1.0);
}

void ActionInterval::seek(double localTime) {
    if (!done_ && !stopped_) {
        update(progressAt(localTime));
    }
}

void ActionInterval::fireEvents(double localTime) {
    if (done_ || stopped_ || localTime + kTimeEpsilon < duration_) {
        return;
    }
    // Exactly 1.0, wherever the last seek landed.
    update(1.0);
    done_ = true;
}

DelayTime* DelayTime::create(double duration) {
    auto* action = new DelayTime(duration);
    return finishCreate(action, true);
}

} // namespace engine
