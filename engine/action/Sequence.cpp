/*
 * Plays a list of steps back to back, with current_ marking the one in progress and startTimes_
 * translating between the sequence's time and the step's own. Starting begins only the first step;
 * fireEvents finishes steps, begins the next ones and finally sets done_. One call may run through
 * several short steps.
 */
#include "engine/action/Sequence.h"

namespace engine {

namespace {

double totalDuration(const std::vector<FiniteTimeAction*>& steps) {
    double total = 0.0;
    for (const FiniteTimeAction* step : steps) {
        if (step != nullptr) {
            total += step->getDuration();
        }
    }
    return total;
}

} // namespace

// Each start is the sum of the durations before it: steps of 1, 2 and 0.5 seconds start at 0, 1
// and 3.
Sequence::Sequence(const std::vector<FiniteTimeAction*>& steps)
    : ActionGroupOf(totalDuration(steps), steps) {
    double start = 0.0;
    for (const RefPtr<FiniteTimeAction>& step : actions_) {
        startTimes_.push_back(start);
        start += step->getDuration();
    }
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    if (!actions_.empty()) {
        beginStep(0);
    }
}

void Sequence::beginStep(std::size_t index) {
    actions_[index]->startWithTarget(target_);
}

void Sequence::stop() {
    // Only the current step can be running: earlier ones have finished and later ones have not
    // begun.
    if (current_ < actions_.size() && !actions_[current_]->isDone()) {
        actions_[current_]->stop();
    }
    ActionInterval::stop();
}

double Sequence::nextEventTime() const {
    if (done_) {
        return kNever;
    }
    if (current_ >= actions_.size()) {
        // An empty sequence reports an event at 0, so that fireEvents is due at once and can set
        // done_.
        return actions_.empty() ? 0.0 : kNever;
    }
    return startTimes_[current_] + actions_[current_]->nextEventTime();
}

void Sequence::seek(double localTime) {
    if (!done_ && !stopped_ && current_ < actions_.size()) {
        actions_[current_]->seek(localTime - startTimes_[current_]);
    }
}

void Sequence::fireEvents(double localTime) {
    while (!done_ && !stopped_ && current_ < actions_.size()) {
        // This reference keeps the step alive while its own fireEvents runs.
        const RefPtr<FiniteTimeAction> step = actions_[current_];
        const double stepTime = localTime - startTimes_[current_];
        if (step->nextEventTime() <= stepTime + kTimeEpsilon) {
            step->fireEvents(stepTime);
            if (stopped_) {
                return;
            }
        }
        if (!step->isDone()) {
            return;
        }
        ++current_;
        if (current_ < actions_.size()) {
            // The next step starts at the exact end of this one; the leftover time is its own.
            beginStep(current_);
            actions_[current_]->seek(localTime - startTimes_[current_]);
        }
    }
    if (!stopped_ && current_ >= actions_.size()) {
        done_ = true;
    }
}

} // namespace engine
