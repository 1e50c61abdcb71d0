// ActionInstant: an action of no length that does one thing, once, at its exact time.
// CallFunc calls a function; RemoveSelf removes its target from its parent with clean-up.
// Depends on Action and scene/Node.
#pragma once

#include "engine/action/Action.h"

#include <functional>

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return fired_; }
    double nextEventTime() const override { return fired_ ? kNever : 0.0; }
    void seek(double) override {}
    void fireEvents(double localTime) override;
    void update(double progress) override;

protected:
    ActionInstant();
    virtual void execute() = 0;

private:
    bool fired_ = false;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);

private:
    explicit CallFunc(std::function<void()> function);
    void execute() override;
    std::function<void()> function_;
};

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    // Removing the target stops its actions; it runs no game code that reads the world.
    bool mayRunCallbacks() const override { return false; }

private:
    RemoveSelf() = default;
    void execute() override;
};

} // namespace engine
