// RepeatForever: restarts its action each time it ends, at the exact end time. An inner action of
// no length is repeated at most once every kMinimumPeriod seconds, so it cannot hang a frame.
// Depends on Action.
#pragma once

#include "engine/action/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class RepeatForever : public Action {
public:
    static constexpr double kMinimumPeriod = 1.0 / 240.0;
    static RepeatForever* create(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    double nextEventTime() const override;
    void seek(double localTime) override;
    void fireEvents(double localTime) override;
    bool mayRunCallbacks() const override { return inner_->mayRunCallbacks(); }

private:
    explicit RepeatForever(FiniteTimeAction* action);
    double period() const;

    RefPtr<FiniteTimeAction> inner_;
    double cycleStart_ = 0.0;
};

} // namespace engine
