// MusicLoop: the background music, a calm 64-second loop with no beat of its own. The game keeps
// its own beat, which starts whenever the player taps and speeds up level by level, so music with
// a pulse would clash with it: here warm pads drift from chord to chord at uneven times, a low
// drone holds the root, and glassy tones swell in and out at irregular moments. Nothing starts
// sharply (every voice rises over a tenth of a second or more) and no percussion plays. It is
// voiced for a phone's small speaker too: pads an octave up, a drone whose overtones carry the
// root. Every note and reverb tail is folded back onto the loop's start, so the last sample leads
// straight into the first; the loop breathes out over its last seconds and in over its first,
// so the seam is a quiet moment and the music's first start fades in. Deterministic.
// Depends on Signal, Noise and Reverb.
#pragma once

#include "Signal.h"

#include <vector>

namespace assetgen {

class MusicLoop {
public:
    static constexpr double kLength = 64.0;

    MusicLoop();
    Stereo render();

private:
    struct Chord {
        int bass;
        std::vector<int> notes;
    };
    // A chord held from `start` seconds until the next one starts.
    struct Span {
        double start;
        Chord chord;
    };

    double spanEnd(std::size_t index) const;
    const Chord& chordAt(double seconds) const;
    void placeNote(const Mono& voice, double startSeconds, float gain, float pan, bool toReverb);
    void pads();
    void drone();
    void glass();

    std::vector<Span> spans_;
    Stereo dry_;
    Mono send_;
};

} // namespace assetgen
