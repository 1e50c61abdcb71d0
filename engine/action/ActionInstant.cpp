/*
 * Runs the effect of a zero-length action at most once per start: startWithTarget re-arms fired_,
 * and whichever of fireEvents and update comes first sets it and calls execute.
 */
#include "engine/action/ActionInstant.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

ActionInstant::ActionInstant() : FiniteTimeAction(0.0) {}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    fired_ = false;
}

void ActionInstant::fireEvents(double) {
    if (fired_ || stopped_) {
        return;
    }
    // Set before execute, so a call that comes back into this action already finds it fired.
    fired_ = true;
    execute();
}

void ActionInstant::update(double) {
    fireEvents(0.0);
}

CallFunc::CallFunc(std::function<void()> function) : function_(std::move(function)) {}

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc(std::move(function));
    return finishCreate(action, true);
}

void CallFunc::execute() {
    if (function_) {
        // A copy, so the call may stop or drop this action while it runs.
        const auto function = function_;
        function();
    }
}

RemoveSelf* RemoveSelf::create() {
    auto* action = new RemoveSelf();
    return finishCreate(action, true);
}

void RemoveSelf::execute() {
    if (target_ != nullptr) {
        // Holds the node through its own removal, since the parent may have the last other
        // reference.
        const RefPtr<Node> keep(target_);
        target_->removeFromParentAndCleanup(true);
    }
}

} // namespace engine
