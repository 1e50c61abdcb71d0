/*
 * Keeps the non-null actions of a group and turns progress back into local time for runTo: with
 * duration_ 4, progress 0.25 runs the group to 1.
 */
#include "engine/action/ActionGroup.h"

#include <algorithm>

namespace engine {

ActionGroup::ActionGroup(double duration, const std::vector<FiniteTimeAction*>& actions)
    : ActionInterval(duration) {
    for (FiniteTimeAction* action : actions) {
        if (action != nullptr) {
            actions_.emplace_back(action);
        }
    }
}

void ActionGroup::update(double progress) {
    runTo(progress * duration_);
}

bool ActionGroup::mayRunCallbacks() const {
    return std::any_of(actions_.begin(), actions_.end(),
                       [](const auto& action) { return action->mayRunCallbacks(); });
}

} // namespace engine
