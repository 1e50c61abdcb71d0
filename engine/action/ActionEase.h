// Eases: wrap an interval and reshape its progress. Each ease maps 0 to 0 and 1 to 1; back and
// elastic overshoot in between. Events inside an eased composite fire as its eased progress
// crosses them, not in the global time order. Depends on ActionInterval.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double progress) override;
    bool mayRunCallbacks() const override { return inner_->mayRunCallbacks(); }
    FiniteTimeAction* getInner() const { return inner_.get(); }

protected:
    explicit ActionEase(FiniteTimeAction* inner);
    virtual double ease(double t) const = 0;

private:
    RefPtr<FiniteTimeAction> inner_;
};

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(FiniteTimeAction* inner);

protected:
    using ActionEase::ActionEase;
    double ease(double t) const override;
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(FiniteTimeAction* inner);

protected:
    using ActionEase::ActionEase;
    double ease(double t) const override;
};

class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(FiniteTimeAction* inner);

protected:
    using ActionEase::ActionEase;
    double ease(double t) const override;
};

class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(FiniteTimeAction* inner);

protected:
    using ActionEase::ActionEase;
    double ease(double t) const override;
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(FiniteTimeAction* inner);

protected:
    using ActionEase::ActionEase;
    double ease(double t) const override;
};

class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(FiniteTimeAction* inner);

protected:
    using ActionEase::ActionEase;
    double ease(double t) const override;
};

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
