#include "MusicLoop.h"

#include "Biquad.h"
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

// A soft saw: harmonics falling faster than 1/n, for pads without buzz.
std::vector<Partial> warmSaw() {
    std::vector<Partial> out;
    for (int n = 1; n <= 10; ++n) {
        out.push_back({static_cast<double>(n), 1.0 / std::pow(n, 1.45)});
    }
    return out;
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
    // A: the theme; B: the same colours with the lead; C: a short bell interlude.
    progression_ = {fMaj7, g6,    eMin7, aMin7, dMin7, g6,   cMaj7, cMaj7, fMaj7, g6,
                    eMin7, aMin7, fMaj7, g6,    aMin7, gSus, dMin7, eMin7, fMaj7, gSus};
    const std::size_t length = samplesFor(kLength);
    dry_.left.assign(length, 0.0f);
    dry_.right.assign(length, 0.0f);
    send_.assign(length, 0.0f);
}

void MusicLoop::placeNote(const Mono& note, double startBeats, float gain, float pan,
                          bool toReverb) {
    const std::size_t at = samplesFor(startBeats * kBeat);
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
    for (int bar = 0; bar < kBars; ++bar) {
        const auto& chord = progression_[static_cast<std::size_t>(bar)];
        const bool interlude = bar >= 16;
        for (std::size_t k = 0; k < chord.notes.size(); ++k) {
            // Two slightly detuned copies spread left and right give the pad its width.
            for (int side = -1; side <= 1; side += 2) {
                const double detune = 1.0 + side * 0.0025;
                const Mono v =
                    voice(hz(chord.notes[k]) * detune, 4 * kBeat, 0.7, 0.9, partials, 0.0, 0.0);
                placeNote(v, bar * 4.0, interlude ? 0.05f : 0.038f, static_cast<float>(side) * 0.6f,
                          true);
            }
        }
    }
}

void MusicLoop::bass() {
    const std::vector<Partial> round{{1, 1.0}, {2, 0.28}, {3, 0.08}};
    for (int bar = 0; bar < 16; ++bar) {
        const int root = progression_[static_cast<std::size_t>(bar)].bass;
        const bool driving = bar >= 8;
        // Root on one, root or fifth on three; the middle section adds a pickup.
        placeNote(voice(hz(root), 1.6 * kBeat, 0.012, 0.12, round, 1.6, 0.0), bar * 4.0, 0.30f,
                  0.0f, false);
        const int third = (bar % 2 == 1) ? root + 7 : root;
        placeNote(voice(hz(third), 1.2 * kBeat, 0.012, 0.12, round, 1.6, 0.0), bar * 4.0 + 2, 0.26f,
                  0.0f, false);
        if (driving) {
            placeNote(voice(hz(root + 12), 0.4 * kBeat, 0.01, 0.08, round, 0.6, 0.0),
                      bar * 4.0 + 3.5, 0.16f, 0.0f, false);
        }
    }
    // The interlude keeps only long low roots.
    for (int bar = 16; bar < kBars; ++bar) {
        const int root = progression_[static_cast<std::size_t>(bar)].bass;
        placeNote(voice(hz(root), 3.6 * kBeat, 0.2, 0.5, round, 0.0, 0.0), bar * 4.0, 0.2f, 0.0f,
                  false);
    }
}

void MusicLoop::arpeggios() {
    const std::vector<Partial> tine{{1, 1.0},     {2, 0.32},    {3, 0.12},
                                    {4.02, 0.06}, {6.03, 0.03}, {8.1, 0.015}};
    Noise choice(71);
    const int shapes[3][8] = {
        {0, 1, 2, 3, 2, 1, 2, 3}, {0, 2, 1, 3, 0, 2, 3, 1}, {3, 2, 1, 0, 1, 2, 3, 2}};
    for (int bar = 0; bar < 16; ++bar) {
        const auto& notes = progression_[static_cast<std::size_t>(bar)].notes;
        const bool eighths = bar >= 8;
        const int steps = eighths ? 8 : 4;
        const int* shape = shapes[choice.below(3)];
        for (int s = 0; s < steps; ++s) {
            // Quarter notes in the theme, eighths under the lead; now and then a rest.
            if (s > 0 && choice.below(9) == 0) {
                continue;
            }
            const int note = notes[static_cast<std::size_t>(shape[s % 8])] + 12;
            const double beats = eighths ? 0.5 : 1.0;
            const Mono v = voice(hz(note), beats * kBeat, 0.004, 0.25, tine, 0.55, 0.0);
            const float pan = (s % 2 == 0) ? -0.35f : 0.35f;
            placeNote(v, bar * 4.0 + s * beats, eighths ? 0.085f : 0.1f, pan, true);
        }
    }
}

void MusicLoop::lead() {
    struct Note {
        double beat;
        int midi;
        double length;
    };
    // Bars 8 to 15, in beats from the start of bar 8.
    const Note melody[] = {
        {0, 76, 1.5}, {1.5, 74, 0.5}, {2, 72, 2},      {4, 74, 1},      {5, 71, 1},    {6, 67, 2},
        {8, 67, 1},   {9, 69, 0.5},   {9.5, 71, 0.5},  {10, 74, 2},     {12, 72, 3},   {15, 76, 1},
        {16, 69, 1},  {17, 72, 1},    {18, 76, 1.5},   {19.5, 74, 0.5}, {20, 74, 2},   {22, 71, 1},
        {23, 74, 1},  {24, 72, 1.5},  {25.5, 71, 0.5}, {26, 69, 2},     {28, 67, 3.5},
    };
    const std::vector<Partial> flute{{1, 1.0}, {2, 0.18}, {3, 0.07}};
    for (const auto& n : melody) {
        const Mono v = voice(hz(n.midi), n.length * kBeat * 0.92, 0.05, 0.22, flute, 0.0, 0.006);
        placeNote(v, 32.0 + n.beat, 0.12f, 0.05f, true);
    }
}

void MusicLoop::bells() {
    const std::vector<Partial> bell{{1, 1.0}, {2.0, 0.4}, {3.01, 0.18}, {4.17, 0.08}};
    for (int bar = 16; bar < kBars; ++bar) {
        const auto& notes = progression_[static_cast<std::size_t>(bar)].notes;
        for (int s = 0; s < 4; ++s) {
            const int note = notes[static_cast<std::size_t>((s * 3) % 4)] + 12;
            const Mono v = voice(hz(note), 0.6, 0.003, 0.6, bell, 0.7, 0.0);
            placeNote(v, bar * 4.0 + s, 0.09f, (s % 2 == 0) ? 0.45f : -0.45f, true);
        }
    }
}

void MusicLoop::percussion() {
    // Quiet shaker on the off-beats and a soft kick, only under the middle section, so the
    // game's own beat stays the clearest pulse.
    Noise noise(97);
    Biquad air = Biquad::highPass(6000, 0.7);
    Mono shaker(samplesFor(0.06));
    for (std::size_t i = 0; i < shaker.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        shaker[i] = static_cast<float>(air.process(noise.white()) * std::fmin(1.0, t / 0.004) *
                                       std::exp(-t / 0.018));
    }
    Mono kick(samplesFor(0.35));
    double phase = 0.0;
    for (std::size_t i = 0; i < kick.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        phase += kTwoPi * (45.0 + 60.0 * std::exp(-t / 0.03)) / kSampleRate;
        kick[i] =
            static_cast<float>(std::sin(phase) * std::fmin(1.0, t / 0.003) * std::exp(-t / 0.12));
    }
    for (int bar = 8; bar < 16; ++bar) {
        for (int e = 0; e < 8; ++e) {
            const float accent = (e % 2 == 1) ? 0.13f : 0.05f;
            placeNote(shaker, bar * 4.0 + e * 0.5, accent, (e % 4 == 1) ? 0.3f : -0.2f, false);
        }
        placeNote(kick, bar * 4.0, 0.22f, 0.0f, false);
        placeNote(kick, bar * 4.0 + 2.5, 0.14f, 0.0f, false);
    }
}

Stereo MusicLoop::render() {
    pads();
    bass();
    arpeggios();
    lead();
    bells();
    percussion();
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
    normalizePeak(dry_, 0.89f);
    return dry_;
}

} // namespace assetgen
