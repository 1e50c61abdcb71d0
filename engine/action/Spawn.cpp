/*
 * Runs all child actions on the same local time, with no offset between them. The next event is
 * the earliest among the children, and fireEvents passes the time to those that are due, then
 * marks the group done once every child is.
 */
#include "engine/action/Spawn.h"

#include <algorithm>

namespace engine {

namespace {

double longestDuration(const std::vector<FiniteTimeAction*>& actions) {
    double longest = 0.0;
    for (const FiniteTimeAction* action : actions) {
        if (action != nullptr) {
            longest = std::max(longest, action->getDuration());
        }
    }
    return longest;
}

} // namespace

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions)
    : ActionGroupOf(longestDuration(actions), actions) {}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (const auto& action : actions_) {
        action->startWithTarget(target);
    }
}

// Children end at different times, so those already done are left out and only the rest are
// stopped.
void Spawn::stop() {
    for (const auto& action : actions_) {
        if (!action->isDone()) {
            action->stop();
        }
    }
    ActionInterval::stop();
}

double Spawn::nextEventTime() const {
    if (done_) {
        return kNever;
    }
    if (actions_.empty()) {
        return 0.0;
    }
    double next = kNever;
    for (const auto& action : actions_) {
        next = std::min(next, action->nextEventTime());
    }
    return next;
}

void Spawn::seek(double localTime) {
    if (done_ || stopped_) {
        return;
    }
    for (const auto& action : actions_) {
        if (!action->isDone()) {
            // Each child is held at its own next event, so seeking cannot carry it past an event
            // that has not fired yet.
            action->seek(std::min(localTime, action->nextEventTime()));
        }
    }
}

void Spawn::fireEvents(double localTime) {
    if (done_ || stopped_) {
        return;
    }
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // The reference keeps the child alive during its events, and stopped_ is checked
        // afterwards so that no further child fires once the group is stopped.
        const RefPtr<FiniteTimeAction> action = actions_[i];
        if (!action->isDone() && action->nextEventTime() <= localTime + kTimeEpsilon) {
            action->fireEvents(localTime);
            if (stopped_) {
                return;
            }
        }
    }
    // With no children this is true, so an empty group finishes on its first call.
    done_ = std::all_of(actions_.begin(), actions_.end(),
                        [](const auto& action) { return action->isDone(); });
}

} // namespace engine
