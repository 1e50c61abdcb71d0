#include "Effects.h"

#include "Biquad.h"
#include "Noise.h"
#include "Reverb.h"

#include <cmath>
#include <iterator>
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

// A phone's small speaker gives next to nothing below 300 Hz and hisses above 4 kHz: every
// effect keeps most of its energy between the two. A kick's sub-bass would be lost there, so the
// landing's thump is a low wooden knock: a tom-like tone whose fundamental sits where a phone
// still plays it and whose overtones carry it, on a short band of wood.
Mono makeThump() {
    Mono out(samplesFor(0.4));
    Noise noise(11);
    Biquad wood = Biquad::bandPass(720, 1.4);
    Biquad knockTone = Biquad::bandPass(1800, 1.2);
    Biquad sub = Biquad::lowPass(120, 0.7);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // A falling pitch gives the punch.
        const double frequency = 175.0 + 120.0 * std::exp(-t / 0.03);
        phase += kTwoPi * frequency / kSampleRate;
        const double tone = (0.4 * std::sin(phase) + std::sin(2.0 * phase) +
                             0.6 * std::sin(3.0 * phase) + 0.35 * std::sin(4.0 * phase)) *
                            envelope(t, 0.0015, 0.085);
        const float n = noise.white();
        const double thud = wood.process(n) * envelope(t, 0.0008, 0.035);
        const double knock = knockTone.process(n) * envelope(t, 0.0004, 0.008);
        // A little weight below, for headphones; a phone leaves it out without loss.
        const double weight =
            sub.process(static_cast<float>(std::sin(phase * 0.5))) * envelope(t, 0.003, 0.09);
        out[i] = static_cast<float>(
            std::tanh(1.3 * (tone + 1.4 * thud + 0.5 * knock + 0.35 * weight)) / std::tanh(1.3));
    }
    fadeEnds(out, 0.0, 0.05);
    levelTo(out, -13.0);
    return out;
}

// The swap and the buttons: a short, dry click in the band where a phone speaker is loudest.
Mono makeTick() {
    Mono out(samplesFor(0.07));
    Noise noise(23);
    Biquad snap = Biquad::bandPass(2600, 1.6);
    Biquad tame = Biquad::lowPass(4200, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const float n = noise.white();
        const double click = snap.process(n) * envelope(t, 0.0003, 0.006);
        const double blip = std::sin(kTwoPi * 1900.0 * t) * envelope(t, 0.0004, 0.01);
        out[i] = tame.process(static_cast<float>(1.6 * click + 0.6 * blip));
    }
    fadeEnds(out, 0.0, 0.02);
    levelTo(out, -16.0);
    return out;
}

// One file serves the soft clap on every beat (gain 0.2) and the odd landings' clap (0.5): the
// first hand is a crisp, short snap that reads as a tick when quiet; the hands after it and the
// room, lower, fill it out into a clap when louder. All of it between 500 Hz and 4 kHz.
Mono makeClap() {
    Mono out(samplesFor(0.32));
    Noise noise(37);
    Biquad body = Biquad::bandPass(1050, 1.1);
    Biquad snap = Biquad::bandPass(2300, 1.4);
    Biquad tame = Biquad::lowPass(4000, 0.7);
    constexpr double bursts[] = {0.0, 0.009, 0.019};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const double first = std::exp(-t / 0.004);
        double hands = 0.0;
        for (std::size_t b = 1; b < std::size(bursts); ++b) {
            if (t >= bursts[b]) {
                hands = std::fmax(hands, 0.6 * std::exp(-(t - bursts[b]) / 0.005));
            }
        }
        const double tail = t >= bursts[2] ? 0.28 * std::exp(-(t - bursts[2]) / 0.045) : 0.0;
        const float n = noise.white();
        const double bodyPart = body.process(n);
        const double snapPart = snap.process(n);
        out[i] = tame.process(static_cast<float>(1.4 * snapPart * first + 0.4 * bodyPart * first +
                                                 (bodyPart + 0.6 * snapPart) * (hands + tail)));
    }
    addReverb(out, 0.7f, 0.6f, 0.14f);
    fadeEnds(out, 0.0, 0.06);
    levelTo(out, -11.0);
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

// The end of a run: a metal crash whose ring sits in the middle band (no sizzle above 4 kHz), a
// knock of impact, and a falling tone that says "the run is over".
Mono makeCrash() {
    Mono out(samplesFor(1.6));
    Noise noise(53);
    Biquad metalTone = Biquad::bandPass(2400, 0.9);
    Biquad metalLow = Biquad::bandPass(1100, 1.0);
    Biquad breath = Biquad::bandPass(1600, 0.7);
    Biquad tame = Biquad::lowPass(3800, 0.7);
    // Square waves at inharmonic ratios make the metal of a cymbal.
    constexpr double metal[] = {410.6, 608.8, 739.2, 1045.4, 1080.0, 1600.0};
    double impactPhase = 0.0;
    double glidePhase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        double squares = 0.0;
        for (double f : metal) {
            squares += std::sin(kTwoPi * f * t) >= 0.0 ? 1.0 : -1.0;
        }
        const float metalIn = static_cast<float>(squares / 6.0);
        const float n = noise.white();
        const double cymbal = (metalTone.process(metalIn) * 0.9 + metalLow.process(metalIn) * 0.6 +
                               breath.process(n) * 0.35) *
                              envelope(t, 0.001, 0.4);
        impactPhase += kTwoPi * (190.0 + 160.0 * std::exp(-t / 0.03)) / kSampleRate;
        const double impact =
            (std::sin(impactPhase) + 0.5 * std::sin(2.0 * impactPhase)) * envelope(t, 0.002, 0.1);
        glidePhase += kTwoPi * (330.0 + 660.0 * std::exp(-t / 0.25)) / kSampleRate;
        const double fall =
            (std::sin(glidePhase) + 0.3 * std::sin(2.0 * glidePhase)) * envelope(t, 0.004, 0.3);
        out[i] = tame.process(static_cast<float>(cymbal + 0.7 * impact + 0.45 * fall));
    }
    addReverb(out, 0.8f, 0.6f, 0.2f);
    fadeEnds(out, 0.0, 0.3);
    levelTo(out, -12.0);
    return out;
}

} // namespace assetgen
