// Sequence: runs its steps one after another. A step that ends inside a frame hands its leftover
// time to the next, which starts at the exact end time of the previous one.
// Null steps are skipped; an empty sequence ends at once. Depends on ActionGroup.
#pragma once

#include "engine/action/ActionGroup.h"

#include <vector>

namespace engine {

class Sequence final : public ActionGroupOf<Sequence> {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    double nextEventTime() const override;
    void seek(double localTime) override;
    void fireEvents(double localTime) override;

private:
    friend class ActionGroupOf<Sequence>;
    explicit Sequence(const std::vector<FiniteTimeAction*>& steps);
    void beginStep(std::size_t index);

    // The step times: actions_[i] starts at startTimes_[i].
    std::vector<double> startTimes_;
    std::size_t current_ = 0;
};

} // namespace engine
