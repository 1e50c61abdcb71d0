/*
 * Whole-buffer helpers that work in place on samples or measure them. The peak functions share one
 * measurement, and a silent buffer passes through normalisation unchanged because there is nothing
 * to divide by.
 */
#include "Signal.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

void mixInto(Mono& target, const Mono& source, std::size_t offset, float gain, bool wrap) {
    const std::size_t size = target.size();
    if (size == 0) {
        return;
    }
    for (std::size_t i = 0; i < source.size(); ++i) {
        std::size_t at = offset + i;
        if (at >= size) {
            if (!wrap) {
                return;
            }
            // The modulo also handles a source longer than the target, which wraps several times.
            // With size 100 and offset 95, source sample 5 lands at index 0.
            at %= size;
        }
        target[at] += source[i] * gain;
    }
}

double peakOf(const Mono& signal) {
    double peak = 0.0;
    for (float s : signal) {
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
    }
    return peak;
}

void normalizePeak(Mono& signal, float peak) {
    const double current = peakOf(signal);
    if (current <= 0.0) {
        return;
    }
    const auto factor = static_cast<float>(peak / current);
    for (float& s : signal) {
        s *= factor;
    }
}

void normalizePeak(Stereo& signal, float peak) {
    // One factor from the louder side scales both, which preserves the stereo balance.
    const double current = std::max(peakOf(signal.left), peakOf(signal.right));
    if (current <= 0.0) {
        return;
    }
    const auto factor = static_cast<float>(peak / current);
    for (float& s : signal.left) {
        s *= factor;
    }
    for (float& s : signal.right) {
        s *= factor;
    }
}

// Needs a knee below 1. The curve leaves the knee with slope 1, so there is no corner, and
// flattens towards 1: with knee 0.8, a sample of 1.2 gives over = 2 and comes out near 0.993.
void softLimit(Mono& signal, float knee) {
    for (float& s : signal) {
        const float magnitude = std::fabs(s);
        if (magnitude > knee) {
            const float over = (magnitude - knee) / (1.0f - knee);
            const float shaped = knee + (1.0f - knee) * std::tanh(over);
            s = std::copysign(shaped, s);
        }
    }
}

double loudestRmsDb(const Mono& signal, double windowSeconds) {
    const std::size_t window = std::max<std::size_t>(1, samplesFor(windowSeconds));
    double best = 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        sum += static_cast<double>(signal[i]) * signal[i];
        if (i >= window) {
            // Dropping the square that leaves the window keeps a running sum, so the cost does not
            // grow with the window's length.
            sum -= static_cast<double>(signal[i - window]) * signal[i - window];
        }
        best = std::max(best, sum);
    }
    const double rms =
        std::sqrt(std::max(best, 0.0) / static_cast<double>(std::min(window, signal.size())));
    // The floor keeps the logarithm finite: digital silence reads as -180 dB.
    return 20.0 * std::log10(std::max(rms, 1e-9));
}

// The outermost samples become exactly zero. Fades are cut to the signal's length, and where the
// two overlap their gains multiply.
void fadeEnds(Mono& signal, double inSeconds, double outSeconds) {
    const std::size_t in = std::min(samplesFor(inSeconds), signal.size());
    const std::size_t out = std::min(samplesFor(outSeconds), signal.size());
    for (std::size_t i = 0; i < in; ++i) {
        signal[i] *= static_cast<float>(i) / static_cast<float>(in);
    }
    for (std::size_t i = 0; i < out; ++i) {
        signal[signal.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
    }
}

} // namespace assetgen
