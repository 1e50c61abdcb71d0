// ActionGroup: what Sequence and Spawn share: the actions they were made of (null ones left out),
// each held for the group's life, created from a list or an argument list; an update by progress
// that runs the group to that time; and whether any of them may run callbacks.
// ActionGroupOf<Group> gives each kind its create(). Depends on ActionInterval.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"

#include <initializer_list>
#include <vector>

namespace engine {

class ActionGroup : public ActionInterval {
public:
    void update(double progress) override;
    bool mayRunCallbacks() const override;

protected:
    ActionGroup(double duration, const std::vector<FiniteTimeAction*>& actions);

    std::vector<RefPtr<FiniteTimeAction>> actions_;
};

template <typename Group> class ActionGroupOf : public ActionGroup {
public:
    static Group* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::vector<FiniteTimeAction*>(actions));
    }
    static Group* create(const std::vector<FiniteTimeAction*>& actions) {
        return finishCreate(new Group(actions), true);
    }
    template <typename... Rest> static Group* create(FiniteTimeAction* first, Rest*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }

protected:
    using ActionGroup::ActionGroup;
};

} // namespace engine
