// ActionInterval: an action with a duration whose state is a function of its progress 0..1.
// Its one event is its end. DelayTime is the interval that changes nothing. Depends on Action.
#pragma once

#include "engine/action/Action.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    double nextEventTime() const override;
    void seek(double localTime) override;
    void fireEvents(double localTime) override;
    // Its one event is its end, which only sets its own target's state.
    bool mayRunCallbacks() const override { return false; }

protected:
    explicit ActionInterval(double duration);
    double progressAt(double localTime) const;

    bool done_ = false;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(double duration);
    void update(double) override {}

private:
    using ActionInterval::ActionInterval;
};

} // namespace engine
