/*
 * Turns a cutoff or centre frequency and a q into five normalized coefficients, then filters a
 * stream sample by sample; each filter remembers its last two inputs and outputs, so it serves one
 * signal, in order.
 */
#include "Biquad.h"

#include "Signal.h"

#include <cmath>
#include <numbers>

namespace assetgen {
namespace {

struct Terms {
    double cosw;
    double alpha;
};

Terms termsFor(double frequency, double q) {
    const double w = 2.0 * std::numbers::pi * frequency / kSampleRate;
    // Needs a nonzero q; a larger q shrinks alpha and narrows the band-pass.
    return {std::cos(w), std::sin(w) / (2.0 * q)};
}

} // namespace

Biquad::Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
    : b0_(b0 / a0), b1_(b1 / a0), b2_(b2 / a0), a1_(a1 / a0), a2_(a2 / a0) {}

Biquad Biquad::lowPass(double frequency, double q) {
    const auto [c, a] = termsFor(frequency, q);
    return {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a};
}

Biquad Biquad::highPass(double frequency, double q) {
    const auto [c, a] = termsFor(frequency, q);
    return {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a};
}

Biquad Biquad::bandPass(double frequency, double q) {
    const auto [c, a] = termsFor(frequency, q);
    return {a, 0, -a, 1 + a, -2 * c, 1 - a};
}

float Biquad::process(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // Older values shift first; otherwise the new sample would fill both slots.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

} // namespace assetgen
