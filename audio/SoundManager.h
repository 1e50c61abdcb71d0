// SoundManager: the one place that plays sound. Starts the looping music, lowers it during a run
// and raises it afterwards in timed ramps, plays the SFX effects, and flips the music and sound
// switches (DataManager's musicOn and soundOn, saved at once); where the phone can, it also
// vibrates beside the effects, and as they do only with the sound switch on. It keeps no state
// of its own.
// A process-wide singleton, frame-loop thread only. Depends on the engine's audio, scene graph
// and actions, and DataManager.
#pragma once

#include "audio/SFX.h"

#include <vector>

namespace engine {
class Node;
}

// What the phone's vibration tells: a run lost on its landing, a new best score.
enum class Haptic { RunLost, NewBest };

class SoundManager {
public:
    static constexpr const char* kMusicFile = "bgm-1.mp3";
    static constexpr float kMusicVolume = 0.5f;
    static constexpr float kRunMusicVolume = 0.2f;
    static constexpr double kRampStep = 0.1;

    static SoundManager* getInstance();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Starts the music unless some is playing; muted while the music switch is off.
    void playBGM();
    // Plays one effect; n sets the pitch of SFX_STAR (0.5 + 0.1 n, within 0.5..2).
    void playSFXFor(SFX sfx, int n = 0);
    // A short pulse for a lost run, a pattern for a new best; nothing with the sound switch off.
    void vibrateFor(Haptic haptic);
    static std::vector<int> hapticPattern(Haptic haptic);
    // A node that ramps the music down to the run volume (or up again) over 0.6 s once added to a
    // running scene, then removes itself; null while the music switch is off.
    engine::Node* softenBGM();
    engine::Node* louderBGM();
    // Flip a switch, save it, and return the new state (true = on).
    bool toggleSFXVol();
    bool toggleBGMVol();

    static float starPitch(int n);

private:
    SoundManager();
    static engine::Node* rampNode(const float (&volumes)[6]);
};
