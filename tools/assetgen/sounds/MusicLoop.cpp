#include "MusicLoop.h"

#include "Noise.h"
#include "Reverb.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

double hz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// Attack, then hold, then an exponential release after `length` seconds.
double gate(double t, double attack, double length, double release) {
    const double rise = std::fmin(1.0, t / attack);
    return t < length ? rise : rise * std::exp(-(t - length) / release);
}

struct Partial {
    double ratio;
    double amplitude;
};

// Additive voice with optional slow vibrato; `decay` > 0 makes it fade while held (plucks).
Mono voice(double frequency, double seconds, double attack, double release,
           const std::vector<Partial>& partials, double decay, double vibrato) {
    Mono out(samplesFor(seconds + release * 5.0));
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double wobble = vibrato * std::fmin(1.0, t / 0.4) * std::sin(kTwoPi * 5.0 * t);
        phase += kTwoPi * frequency * (1.0 + wobble) / kSampleRate;
        double sum = 0.0;
        for (const auto& p : partials) {
            sum += p.amplitude * std::sin(phase * p.ratio);
        }
        double env = gate(t, attack, seconds, release);
        if (decay > 0.0) {
            env *= std::exp(-t / decay);
        }
        out[i] = static_cast<float>(sum * env);
    }
    return out;
}

// A soft saw: harmonics falling faster than 1/n, for pads without buzz, and none past the
// eighth, so nothing reaches the hiss of a small speaker.
std::vector<Partial> warmSaw() {
    std::vector<Partial> out;
    for (int n = 1; n <= 8; ++n) {
        out.push_back({static_cast<double>(n), 1.0 / std::pow(n, 1.3)});
    }
    return out;
}

// The loop's gain at `t` seconds: it breathes in from kBreathDb over its first kBreathIn seconds
// (the music's first start fades in) and out again over its last kBreathOut, so the seam falls in
// a quiet moment. In decibels the rise is a straight line: no sudden swell.
constexpr double kBreathDb = -24.0;
constexpr double kBreathIn = 2.6;
constexpr double kBreathOut = 2.0;
double breath(double t, double length) {
    const double in = std::fmin(1.0, t / kBreathIn);
    const double out = std::fmin(1.0, (length - t) / kBreathOut);
    return std::pow(10.0, kBreathDb * (1.0 - std::fmin(in, out)) / 20.0);
}

} // namespace

MusicLoop::MusicLoop() {
    const Chord fMaj7{41, {53, 57, 60, 64}};
    const Chord g6{43, {55, 59, 62, 64}};
    const Chord eMin7{40, {52, 55, 59, 62}};
    const Chord aMin7{45, {57, 60, 64, 67}};
    const Chord dMin7{38, {50, 53, 57, 60}};
    const Chord cMaj7{36, {48, 52, 55, 59}};
    const Chord gSus{43, {55, 60, 62, 67}};
    // Uneven lengths, from 6.3 to 10.4 s, so no chord change falls on a grid.
    spans_ = {{0.0, fMaj7},  {8.7, g6},     {15.9, eMin7}, {24.6, aMin7},
              {31.4, dMin7}, {40.1, cMaj7}, {46.4, fMaj7}, {54.2, gSus}};
    const std::size_t length = samplesFor(kLength);
    dry_.left.assign(length, 0.0f);
    dry_.right.assign(length, 0.0f);
    send_.assign(length, 0.0f);
}

double MusicLoop::spanEnd(std::size_t index) const {
    return index + 1 < spans_.size() ? spans_[index + 1].start : kLength;
}

const MusicLoop::Chord& MusicLoop::chordAt(double seconds) const {
    std::size_t found = 0;
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        if (spans_[i].start <= seconds) {
            found = i;
        }
    }
    return spans_[found].chord;
}

void MusicLoop::placeNote(const Mono& note, double startSeconds, float gain, float pan,
                          bool toReverb) {
    // A note that starts before the loop's start sounds from the end of the loop.
    const std::size_t at = samplesFor(startSeconds < 0.0 ? startSeconds + kLength : startSeconds);
    // Constant-power pan, -1 left .. 1 right.
    const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
    mixInto(dry_.left, note, at, gain * static_cast<float>(std::cos(angle)), true);
    mixInto(dry_.right, note, at, gain * static_cast<float>(std::sin(angle)), true);
    if (toReverb) {
        mixInto(send_, note, at, gain, true);
    }
}

void MusicLoop::pads() {
    const auto partials = warmSaw();
    for (std::size_t s = 0; s < spans_.size(); ++s) {
        const Span& span = spans_[s];
        // Each chord swells in over the last one's fading tail.
        const double held = spanEnd(s) - span.start + 1.5;
        for (const int note : span.chord.notes) {
            // Two slightly detuned copies spread left and right give the pad its width; a slow
            // vibrato keeps it alive.
            for (int side = -1; side <= 1; side += 2) {
                const double detune = 1.0 + side * 0.0012;
                // An octave up from the chord's written place, where a phone speaker sings.
                const Mono v = voice(hz(note + 12) * detune, held, 2.6, 3.0, partials, 0.0, 0.0015);
                placeNote(v, span.start - 1.0, 0.05f, static_cast<float>(side) * 0.6f, true);
            }
        }
    }
}

void MusicLoop::drone() {
    // Rich in overtones: on a phone the ear hears the root from them, as its fundamental is gone.
    const std::vector<Partial> round{{1, 1.0}, {2, 0.7}, {3, 0.45}, {4, 0.25}, {5, 0.12}};
    for (std::size_t s = 0; s < spans_.size(); ++s) {
        const Span& span = spans_[s];
        const double held = spanEnd(s) - span.start + 1.0;
        placeNote(voice(hz(span.chord.bass + 12), held, 2.0, 2.5, round, 0.0, 0.0),
                  span.start - 0.8, 0.06f, 0.0f, false);
    }
}

void MusicLoop::glass() {
    // Tones of the chord an octave or two up, each swelling in over more than a second, at gaps
    // drawn from 2.1 to 5.6 s: a line that wanders instead of counting.
    const std::vector<Partial> glassy{{1, 1.0}, {2, 0.22}, {3.01, 0.07}, {4.2, 0.03}};
    Noise choice(71);
    for (double at = 1.3; at < kLength - 1.0;
         at += 2.1 + static_cast<double>(choice.below(36)) * 0.1) {
        const auto& notes = chordAt(at).notes;
        const int note =
            notes[static_cast<std::size_t>(choice.below(4))] + 12 * (1 + choice.below(2));
        const double held = 1.0 + static_cast<double>(choice.below(15)) * 0.1;
        const Mono v = voice(hz(note), held, 1.4, 2.2, glassy, 0.0, 0.004);
        const float pan = static_cast<float>(choice.below(9) - 4) * 0.12f;
        placeNote(v, at, 0.05f, pan, true);
    }
}

Stereo MusicLoop::render() {
    pads();
    drone();
    glass();
    // Two passes of the reverb over the loop: the second starts with the tail of the first,
    // exactly as the loop sounds when it repeats.
    Reverb room(0.86f, 0.35f);
    const std::size_t length = send_.size();
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < length; ++i) {
            const auto [l, r] = room.process(send_[i] * 0.5f);
            if (pass == 1) {
                dry_.left[i] += l;
                dry_.right[i] += r;
            }
        }
    }
    for (std::size_t i = 0; i < length; ++i) {
        const auto gain = static_cast<float>(breath(static_cast<double>(i) / kSampleRate, kLength));
        dry_.left[i] *= gain;
        dry_.right[i] *= gain;
    }
    // The rare peaks where voices meet are rounded off, so the whole loop can sit louder.
    normalizePeak(dry_, 1.6f);
    softLimit(dry_.left, 0.6f);
    softLimit(dry_.right, 0.6f);
    normalizePeak(dry_, 0.89f);
    return dry_;
}

} // namespace assetgen
