// Sequence: runs its steps one after another. A step that ends inside a frame hands its leftover
// time to the next, which starts at the exact end time of the previous one.
// Depends on ActionInterval.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Sequence : public ActionInterval {
public:
    // Null steps are skipped; an empty sequence ends at once.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> steps);
    static Sequence* create(const std::vector<FiniteTimeAction*>& steps);
    template <typename... Steps> static Sequence* create(FiniteTimeAction* first, Steps*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    double nextEventTime() const override;
    void seek(double localTime) override;
    void fireEvents(double localTime) override;
    void update(double progress) override;
    bool mayRunCallbacks() const override;

private:
    explicit Sequence(const std::vector<FiniteTimeAction*>& steps);
    void beginStep(std::size_t index);

    std::vector<RefPtr<FiniteTimeAction>> steps_;
    std::vector<double> startTimes_;
    std::size_t current_ = 0;
};

} // namespace engine
