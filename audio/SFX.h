// SFX: the game's seven sound effects and their fixed files, gains and pitches. Every effect
// plays once, at pan 0; the star's pitch depends on a count (SoundManager). Header only.
#pragma once

#include <array>

enum SFX : int {
    SFX_THUMP = 0,
    SFX_SWAP = 1,
    SFX_BEAT = 2,
    SFX_CLAP = 3,
    SFX_STAR = 4,
    SFX_BUTTON = 5,
    SFX_CRASH = 6,
};

struct SfxSound {
    const char* file;
    float gain;
    float pitch;
};

// Indexed by SFX value.
inline constexpr std::array<SfxSound, 7> kSfxSounds = {{
    {"thump.mp3", 1.0f, 1.0f},
    {"tsk.mp3", 0.6f, 1.0f},
    {"clap.mp3", 0.2f, 1.0f},
    {"clap.mp3", 0.5f, 1.0f},
    {"bling1.mp3", 0.2f, 1.0f},
    {"tsk.mp3", 0.6f, 1.0f},
    {"chiang.mp3", 0.75f, 1.0f},
}};
