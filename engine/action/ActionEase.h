// Eases: wrap an interval and reshape its progress through a curve. Each curve maps 0 to 0 and 1
// to 1; back and elastic overshoot in between. Every ease is one Ease of its curve; the elastic
// one also takes a period. Events inside an eased composite fire as its eased progress crosses
// them, not in the global time order. Depends on ActionInterval.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/EaseCurves.h"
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

template <double (*Curve)(double)> class Ease final : public ActionEase {
public:
    // Null without an inner action.
    static Ease* create(FiniteTimeAction* inner) {
        return inner != nullptr ? finishCreate(new Ease(inner), true) : nullptr;
    }

private:
    using ActionEase::ActionEase;
    double ease(double t) const override { return Curve(t); }
};

using EaseSineIn = Ease<curve::sineIn>;
using EaseSineOut = Ease<curve::sineOut>;
using EaseExponentialIn = Ease<curve::exponentialIn>;
using EaseExponentialOut = Ease<curve::exponentialOut>;
using EaseBackOut = Ease<curve::backOut>;
using EaseBounceOut = Ease<curve::bounceOut>;

class EaseElasticOut final : public ActionEase {
public:
    // A period of 0 or less is the usual 0.3.
    static EaseElasticOut* create(FiniteTimeAction* inner, double period = 0.3);

private:
    EaseElasticOut(FiniteTimeAction* inner, double period);
    double ease(double t) const override { return curve::elasticOut(t, period_); }

    double period_;
};

} // namespace engine
