#include "Effects.h"

#include "Biquad.h"
#include "Noise.h"
#include "Reverb.h"

#include <cmath>
#include <numbers>

namespace assetgen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

double timeOf(std::size_t i) {
    return static_cast<double>(i) / kSampleRate;
}

// Rises over `attack` seconds and then decays with time constant `decay`.
double envelope(double t, double attack, double decay) {
    const double rise = attack > 0.0 ? std::fmin(1.0, t / attack) : 1.0;
    return rise * std::exp(-t / decay);
}

void addReverb(Mono& signal, float feedback, float damping, float wet) {
    Reverb room(feedback, damping);
    for (float& s : signal) {
        const auto [l, r] = room.process(s);
        s += wet * 0.5f * (l + r);
    }
}

// A bell-like voice: inharmonic partials, the high ones dying first.
void addChime(Mono& out, double start, double frequency, double gain) {
    constexpr double ratios[] = {1.0, 2.0, 3.01, 4.17, 5.43};
    constexpr double amps[] = {1.0, 0.45, 0.22, 0.12, 0.06};
    constexpr double decays[] = {0.42, 0.24, 0.14, 0.09, 0.06};
    const std::size_t first = samplesFor(start);
    for (std::size_t i = first; i < out.size(); ++i) {
        const double t = timeOf(i - first);
        double sum = 0.0;
        for (int p = 0; p < 5; ++p) {
            sum += amps[p] * envelope(t, 0.003, decays[p]) *
                   std::sin(kTwoPi * frequency * ratios[p] * t);
        }
        out[i] += static_cast<float>(gain * sum);
    }
}

} // namespace

void levelTo(Mono& signal, double rmsDb) {
    const double current = loudestRmsDb(signal, 0.05);
    const auto factor = static_cast<float>(std::pow(10.0, (rmsDb - current) / 20.0));
    for (float& s : signal) {
        s *= factor;
    }
    softLimit(signal, 0.8f);
    if (peakOf(signal) > 0.98) {
        normalizePeak(signal, 0.98f);
    }
}

Mono makeThump() {
    Mono out(samplesFor(0.45));
    Noise noise(11);
    Biquad clickTone = Biquad::lowPass(2200, 0.7);
    Biquad wood = Biquad::bandPass(560, 1.1);
    double phase = 0.0;
    double knockPhase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // A falling pitch gives the punch; a long low tail keeps it soft.
        const double frequency = 47.0 + 90.0 * std::exp(-t / 0.03);
        phase += kTwoPi * frequency / kSampleRate;
        const double body = std::sin(phase) * envelope(t, 0.002, 0.15);
        // A phone's small speaker gives nothing below about 200 Hz: a short knock above that,
        // and the wooden thud of the platform, carry the landing there.
        const double knockFrequency = 230.0 + 140.0 * std::exp(-t / 0.025);
        knockPhase += kTwoPi * knockFrequency / kSampleRate;
        const double knock = std::sin(knockPhase) * envelope(t, 0.001, 0.05);
        const float n = noise.white();
        const double thud = wood.process(n) * envelope(t, 0.0008, 0.02);
        const double click = clickTone.process(n) * envelope(t, 0.0005, 0.004);
        out[i] = static_cast<float>(
            std::tanh(1.4 * (body + 0.7 * knock + 0.55 * thud + 0.3 * click)) / std::tanh(1.4));
    }
    fadeEnds(out, 0.0, 0.05);
    levelTo(out, -8.0);
    return out;
}

Mono makeTick() {
    Mono out(samplesFor(0.09));
    Noise noise(23);
    Biquad air = Biquad::highPass(5200, 0.7);
    Biquad ring = Biquad::bandPass(8200, 3.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const float n = noise.white();
        const double hiss = (air.process(n) + 1.5 * ring.process(n)) * envelope(t, 0.0004, 0.011);
        const double blip = std::sin(kTwoPi * 3100.0 * t) * envelope(t, 0.0003, 0.004);
        out[i] = static_cast<float>(hiss + 0.35 * blip);
    }
    fadeEnds(out, 0.0, 0.02);
    levelTo(out, -16.0);
    return out;
}

Mono makeClap() {
    Mono out(samplesFor(0.4));
    Noise noise(37);
    Biquad body = Biquad::bandPass(1150, 0.9);
    Biquad crisp = Biquad::highPass(700, 0.7);
    // Several hands a few milliseconds apart, then the room.
    constexpr double bursts[] = {0.0, 0.0085, 0.0175, 0.027};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        double env = 0.0;
        for (double b : bursts) {
            if (t >= b) {
                env = std::fmax(env, std::exp(-(t - b) / 0.0045));
            }
        }
        if (t >= bursts[3]) {
            env = std::fmax(env, 0.55 * std::exp(-(t - bursts[3]) / 0.06));
        }
        const float n = noise.white();
        out[i] = static_cast<float>((body.process(n) * 1.6 + 0.5 * crisp.process(n)) * env);
    }
    addReverb(out, 0.72f, 0.45f, 0.22f);
    fadeEnds(out, 0.0, 0.08);
    levelTo(out, -13.0);
    return out;
}

Mono makeBling() {
    // C6 then G6: the game plays it from half to double speed, so it stays below 3.2 kHz of
    // fundamental and its partials fade fast enough never to sound harsh.
    Mono out(samplesFor(1.0));
    addChime(out, 0.0, 1046.5, 1.0);
    addChime(out, 0.055, 1568.0, 0.85);
    addReverb(out, 0.78f, 0.4f, 0.18f);
    fadeEnds(out, 0.0, 0.15);
    levelTo(out, -8.0);
    return out;
}

Mono makeCrash() {
    Mono out(samplesFor(1.8));
    Noise noise(53);
    Biquad sizzle = Biquad::highPass(3800, 0.7);
    Biquad metalTone = Biquad::bandPass(6800, 0.8);
    Biquad thud = Biquad::lowPass(400, 0.7);
    // Square waves at inharmonic ratios make the metal of a cymbal.
    constexpr double metal[] = {410.6, 608.8, 739.2, 1045.4, 1080.0, 1600.0};
    double kickPhase = 0.0;
    double glidePhase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        double squares = 0.0;
        for (double f : metal) {
            squares += std::sin(kTwoPi * f * t) >= 0.0 ? 1.0 : -1.0;
        }
        const float n = noise.white();
        const double cymbal =
            (metalTone.process(static_cast<float>(squares / 6.0)) * 0.9 + sizzle.process(n) * 0.7) *
            envelope(t, 0.001, 0.45);
        kickPhase += kTwoPi * (50.0 + 70.0 * std::exp(-t / 0.04)) / kSampleRate;
        const double impact = std::sin(kickPhase) * envelope(t, 0.002, 0.18) +
                              thud.process(n) * envelope(t, 0.0005, 0.03);
        // A falling tone under the crash says "the run is over".
        glidePhase += kTwoPi * (220.0 + 660.0 * std::exp(-t / 0.25)) / kSampleRate;
        const double fall = std::sin(glidePhase) * envelope(t, 0.004, 0.3);
        out[i] = static_cast<float>(cymbal + 0.9 * impact + 0.3 * fall);
    }
    addReverb(out, 0.82f, 0.5f, 0.25f);
    fadeEnds(out, 0.0, 0.3);
    levelTo(out, -11.0);
    return out;
}

} // namespace assetgen
