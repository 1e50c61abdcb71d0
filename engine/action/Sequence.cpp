#include "engine/action/Sequence.h"

#include <algorithm>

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

Sequence::Sequence(const std::vector<FiniteTimeAction*>& steps)
    : ActionInterval(totalDuration(steps)) {
    double start = 0.0;
    for (FiniteTimeAction* step : steps) {
        if (step != nullptr) {
            steps_.emplace_back(step);
            startTimes_.push_back(start);
            start += step->getDuration();
        }
    }
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> steps) {
    return create(std::vector<FiniteTimeAction*>(steps));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& steps) {
    auto* action = new Sequence(steps);
    return finishCreate(action, true);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    if (!steps_.empty()) {
        beginStep(0);
    }
}

void Sequence::beginStep(std::size_t index) {
    steps_[index]->startWithTarget(target_);
}

void Sequence::stop() {
    if (current_ < steps_.size() && !steps_[current_]->isDone()) {
        steps_[current_]->stop();
    }
    ActionInterval::stop();
}

double Sequence::nextEventTime() const {
    if (done_) {
        return kNever;
    }
    if (current_ >= steps_.size()) {
        return steps_.empty() ? 0.0 : kNever;
    }
    return startTimes_[current_] + steps_[current_]->nextEventTime();
}

void Sequence::seek(double localTime) {
    if (!done_ && !stopped_ && current_ < steps_.size()) {
        steps_[current_]->seek(localTime - startTimes_[current_]);
    }
}

void Sequence::fireEvents(double localTime) {
    while (!done_ && !stopped_ && current_ < steps_.size()) {
        const RefPtr<FiniteTimeAction> step = steps_[current_];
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
        if (current_ < steps_.size()) {
            // The next step starts at the exact end of this one; the leftover time is its own.
            beginStep(current_);
            steps_[current_]->seek(localTime - startTimes_[current_]);
        }
    }
    if (!stopped_ && current_ >= steps_.size()) {
        done_ = true;
    }
}

void Sequence::update(double progress) {
    runTo(progress * duration_);
}

bool Sequence::mayRunCallbacks() const {
    return std::any_of(steps_.begin(), steps_.end(),
                       [](const auto& step) { return step->mayRunCallbacks(); });
}

} // namespace engine
