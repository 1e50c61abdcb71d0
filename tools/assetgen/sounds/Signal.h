// Signal: sample buffers at 44.1 kHz (floats, nominal range -1..1) and the few whole-buffer
// operations the sounds need: mixing, peak normalisation, a gentle limiter and levels.
// No dependencies beyond the standard library.
#pragma once

#include <cstddef>
#include <vector>

namespace assetgen {

inline constexpr int kSampleRate = 44100;

using Mono = std::vector<float>;

struct Stereo {
    Mono left;
    Mono right;
};

inline std::size_t samplesFor(double seconds) {
    return static_cast<std::size_t>(seconds * kSampleRate + 0.5);
}

// Adds `source` times `gain` into `target` starting at sample `offset`; `wrap` folds what runs
// past the end back to the start, which makes a seamless loop of a buffer.
void mixInto(Mono& target, const Mono& source, std::size_t offset, float gain, bool wrap);
// Scales so the largest absolute sample equals `peak`.
void normalizePeak(Mono& signal, float peak);
void normalizePeak(Stereo& signal, float peak);
// A smooth saturation that leaves quiet samples untouched and keeps peaks below 1.
void softLimit(Mono& signal, float knee);
double peakOf(const Mono& signal);
// Root mean square, in dBFS, of the loudest window of `windowSeconds`.
double loudestRmsDb(const Mono& signal, double windowSeconds);
// A short linear fade at both ends, so a one-shot starts and ends on silence.
void fadeEnds(Mono& signal, double inSeconds, double outSeconds);

} // namespace assetgen
