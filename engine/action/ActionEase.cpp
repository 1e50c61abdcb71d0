/*
 * Passes start and stop on to the wrapped action as well, and drives it only through update(),
 * with the curve's value as its progress.
 */
#include "engine/action/ActionEase.h"

namespace engine {

// The inner duration is read here, so inner must not be null; each create() checks that first.
ActionEase::ActionEase(FiniteTimeAction* inner)
    : ActionInterval(inner->getDuration()), inner_(inner) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(double progress) {
    inner_->update(ease(progress));
}

// The comparison is also false for NaN, so that too becomes 0.3.
EaseElasticOut::EaseElasticOut(FiniteTimeAction* inner, double period)
    : ActionEase(inner), period_(period > 0.0 ? period : 0.3) {}

EaseElasticOut* EaseElasticOut::create(FiniteTimeAction* inner, double period) {
    return inner != nullptr ? finishCreate(new EaseElasticOut(inner, period), true) : nullptr;
}

} // namespace engine
