// Spawn: runs its actions together; it lasts as long as the longest. Null actions are skipped.
// Depends on ActionGroup.
#pragma once

#include "engine/action/ActionGroup.h"

#include <vector>

namespace engine {

class Spawn final : public ActionGroupOf<Spawn> {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    double nextEventTime() const override;
    void seek(double localTime) override;
    void fireEvents(double localTime) override;

private:
    friend class ActionGroupOf<Spawn>;
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
};

} // namespace engine
