/*
 * Closed-form easing formulas with no shared state; the end guards pin the result where a formula
 * would miss it or progress runs past the end.
 */
#include "engine/base/EaseCurves.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr double kPi = std::numbers::pi;

} // namespace

namespace curve {

double sineIn(double t) {
    return t >= 1.0 ? 1.0 : 1.0 - std::cos(t * kPi / 2.0);
}

double sineOut(double t) {
    return t >= 1.0 ? 1.0 : std::sin(t * kPi / 2.0);
}

double exponentialIn(double t) {
    // Unguarded, t = 0 would give 2^-10, about 0.001, and motion would start with a jump.
    return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0));
}

double exponentialOut(double t) {
    return t >= 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * t);
}

double backOut(double t) {
    if (t >= 1.0) {
        return 1.0;
    }
    constexpr double overshoot = 1.70158;
    const double u = t - 1.0;
    return u * u * ((overshoot + 1.0) * u + overshoot) + 1.0;
}

double bounceOut(double t) {
    if (t >= 1.0) {
        return 1.0;
    }
    if (t < 1.0 / 2.75) {
        return 7.5625 * t * t;
    }
    if (t < 2.0 / 2.75) {
        // Centred on this arc's low point, 0.75; it meets its neighbours at 1: at t = 2 / 2.75, u
        // is 0.5 / 2.75, giving 0.25 + 0.75.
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

double elasticOut(double t, double period) {
    if (t <= 0.0 || t >= 1.0) {
        return t <= 0.0 ? 0.0 : 1.0;
    }
    // A quarter-period shift makes the sine -1 at t = 0, cancelling the final + 1; period must not
    // be zero.
    const double shift = period / 4.0;
    return std::pow(2.0, -10.0 * t) * std::sin((t - shift) * 2.0 * kPi / period) + 1.0;
}

} // namespace curve

} // namespace engine
