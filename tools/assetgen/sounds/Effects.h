// Effects: the game's one-shot sounds, synthesized: a low wooden knock, a short tick, a hand
// clap, a bright two-note chime (clean when pitched from 0.5 to 2.0) and a crash for the end of a
// run, each with most of its energy between 300 Hz and 4 kHz, where a phone's small speaker plays
// it. Each comes out normalised to its loudness target, chosen against the gain the game plays it
// at. Deterministic. Depends on Signal, Noise, Biquad and Reverb.
#pragma once

#include "Signal.h"

namespace assetgen {

Mono makeThump();
Mono makeTick();
Mono makeClap();
Mono makeBling();
Mono makeCrash();

// Scales to `rmsDb` over the loudest 50 ms and limits peaks below full scale.
void levelTo(Mono& signal, double rmsDb);

} // namespace assetgen
