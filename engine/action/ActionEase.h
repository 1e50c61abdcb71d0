// Eases: wrap an interval and reshape its progress. Each ease maps 0 to 0 and 1 to 1; back and
// elastic overshoot in between. Events inside an eased composite fire as its eased progress
// crosses them, not in the global time order.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double progress) override;
    FiniteTimeAction* getInner() const { return inner_.get(); }

protected:
    explicit ActionEase(FiniteTimeAction* inner);
    virtual double ease(double t) const = 0;

private:
    RefPtr<FiniteTimeAction> inner_;
};

#define ZUNDRA_DECLARE_EASE(Name)                                                                  \
    class Name : public ActionEase {                                                               \
    public:                                                                                        \
        static Name* create(FiniteTimeAction* inner);                                              \
                                                                                                   \
    protected:                                                                                     \
        using ActionEase::ActionEase;                                                              \
        double ease(double t) const override;                                                      \
    }

ZUNDRA_DECLARE_EASE(EaseSineIn);
ZUNDRA_DECLARE_EASE(EaseSineOut);
ZUNDRA_DECLARE_EASE(EaseExponentialIn);
ZUNDRA_DECLARE_EASE(EaseExponentialOut);
ZUNDRA_DECLARE_EASE(EaseBackOut);
ZUNDRA_DECLARE_EASE(EaseBounceOut);

#undef ZUNDRA_DECLARE_EASE

class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(FiniteTimeAction* inner, double period = 0.3);

protected:
    EaseElasticOut(FiniteTimeAction* inner, double period);
    double ease(double t) const override;

private:
    double period_;
};

} // namespace engine
