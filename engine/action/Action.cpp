/*
 * Holds the start and stop state shared by actions, and the loop that steps a timed action through
 * its events in order.
 */
#include "engine/action/Action.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    stopped_ = false;
}

void Action::stop() {
    stopped_ = true;
}

FiniteTimeAction::FiniteTimeAction(double duration) : duration_(duration > 0.0 ? duration : 0.0) {}

void FiniteTimeAction::runTo(double localTime) {
    while (!stopped_) {
        const double next = nextEventTime();
        if (next > localTime + kTimeEpsilon) {
            break;
        }
        seek(next);
        fireEvents(next);
        if (nextEventTime() <= next) {
            break; // nothing moved on: leave the rest for the next call
        }
    }
    // With no event left before localTime, this covers the remaining stretch; a callback may have
    // stopped the action.
    if (!stopped_ && localTime < nextEventTime()) {
        seek(localTime);
    }
}

} // namespace engine
