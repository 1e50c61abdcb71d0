// Spawn: runs its actions together; it lasts as long as the longest. Depends on ActionInterval.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... Actions> static Spawn* create(FiniteTimeAction* first, Actions*... rest) {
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
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
};

} // namespace engine
