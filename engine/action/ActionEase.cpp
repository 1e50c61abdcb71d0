#include "engine/action/ActionEase.h"

#include <cmath>
#include <numbers>

namespace engine {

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

namespace {

constexpr double kPi = std::numbers::pi;

} // namespace

EaseSineIn* EaseSineIn::create(FiniteTimeAction* inner) {
    return inner != nullptr ? finishCreate(new EaseSineIn(inner), true) : nullptr;
}
double EaseSineIn::ease(double t) const {
    return t >= 1.0 ? 1.0 : 1.0 - std::cos(t * kPi / 2.0);
}

EaseSineOut* EaseSineOut::create(FiniteTimeAction* inner) {
    return inner != nullptr ? finishCreate(new EaseSineOut(inner), true) : nullptr;
}
double EaseSineOut::ease(double t) const {
    return t >= 1.0 ? 1.0 : std::sin(t * kPi / 2.0);
}

EaseExponentialIn* EaseExponentialIn::create(FiniteTimeAction* inner) {
    return inner != nullptr ? finishCreate(new EaseExponentialIn(inner), true) : nullptr;
}
double EaseExponentialIn::ease(double t) const {
    return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0));
}

EaseExponentialOut* EaseExponentialOut::create(FiniteTimeAction* inner) {
    return inner != nullptr ? finishCreate(new EaseExponentialOut(inner), true) : nullptr;
}
double EaseExponentialOut::ease(double t) const {
    return t >= 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * t);
}

EaseBackOut* EaseBackOut::create(FiniteTimeAction* inner) {
    return inner != nullptr ? finishCreate(new EaseBackOut(inner), true) : nullptr;
}
double EaseBackOut::ease(double t) const {
    if (t >= 1.0) {
        return 1.0;
    }
    constexpr double overshoot = 1.70158;
    const double u = t - 1.0;
    return u * u * ((overshoot + 1.0) * u + overshoot) + 1.0;
}

EaseBounceOut* EaseBounceOut::create(FiniteTimeAction* inner) {
    return inner != nullptr ? finishCreate(new EaseBounceOut(inner), true) : nullptr;
}
double EaseBounceOut::ease(double t) const {
    if (t >= 1.0) {
        return 1.0;
    }
    if (t < 1.0 / 2.75) {
        return 7.5625 * t * t;
    }
    if (t < 2.0 / 2.75) {
        const double u = t - 1.5 / 2.75;
        return 7.5625 * u * u + 0.75;
    }
    if (t < 2.5 / 2.75) {
        const double u = t - 2.25 / 2.75;
        return 7.5625 * u * u + 0.9375;
    }
    const double u = t - 2.625 / 2.75;
    return 7.5625 * u * u + 0.984375;
}

EaseElasticOut::EaseElasticOut(FiniteTimeAction* inner, double period)
    : ActionEase(inner), period_(period > 0.0 ? period : 0.3) {}

EaseElasticOut* EaseElasticOut::create(FiniteTimeAction* inner, double period) {
    if (inner == nullptr) {
        return nullptr;
    }
    auto* action = new EaseElasticOut(inner, period);
    return finishCreate(action, true);
}

double EaseElasticOut::ease(double t) const {
    if (t <= 0.0 || t >= 1.0) {
        return t <= 0.0 ? 0.0 : 1.0;
    }
    const double shift = period_ / 4.0;
    return std::pow(2.0, -10.0 * t) * std::sin((t - shift) * 2.0 * kPi / period_) + 1.0;
}

} // namespace engine
