// MusicLoop: the background music, a calm 64-second loop at 75 beats a minute (the game's
// opening beat of 0.8 s): warm pads, a round bass, electric-piano arpeggios, a sung-like lead in
// the middle section and a bell interlude, in three sections so ten minutes of it do not tire.
// Every note and reverb tail is folded back onto the loop's start, so the last sample leads
// straight into the first: it loops without a click. Deterministic.
// Depends on Signal, Noise, Biquad and Reverb.
#pragma once

#include "Signal.h"

#include <vector>

namespace assetgen {

class MusicLoop {
public:
    static constexpr double kBeat = 0.8;
    static constexpr int kBars = 20;
    static constexpr double kLength = kBars * 4 * kBeat;

    MusicLoop();
    Stereo render();

private:
    struct Chord {
        int bass;
        std::vector<int> notes;
    };

    void placeNote(const Mono& voice, double startBeats, float gain, float pan, bool toReverb);
    void pads();
    void bass();
    void arpeggios();
    void lead();
    void bells();
    void percussion();

    std::vector<Chord> progression_;
    Stereo dry_;
    Mono send_;
};

} // namespace assetgen
