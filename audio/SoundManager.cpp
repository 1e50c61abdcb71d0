/*
 * Carries out sound requests through the engine's audio and haptics, checking DataManager's
 * switches at each request. The sound switch makes effects and vibration return early, while the
 * music switch acts through the volume: the track still runs at volume zero, so switching it back
 * on needs no restart. Ramps are built as nodes of timed actions, so softenBGM and louderBGM
 * change nothing until the caller adds the returned node to a running scene.
 */
#include "audio/SoundManager.h"

#include "data/DataManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Haptics.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

engine::AudioEngine& audio() {
    return engine::AudioEngine::getInstance();
}

float switchedMusicVolume() {
    return DataManager::getInstance()->musicOn != 0 ? SoundManager::kMusicVolume : 0.0f;
}

} // namespace

SoundManager* SoundManager::getInstance() {
    static SoundManager instance;
    return &instance;
}

SoundManager::SoundManager() {
    // Decoded ahead, so the first landing or swap plays without a decoding delay.
    std::set<std::string> files;
    // The seven effects use five files, since tsk.mp3 and clap.mp3 serve two each; the set keeps
    // them from being preloaded twice.
    for (const SfxSound& sound : kSfxSounds) {
        files.insert(sound.file);
    }
    for (const std::string& file : files) {
        audio().preloadEffect(file);
    }
}

void SoundManager::playBGM() {
    if (audio().isBackgroundMusicPlaying()) {
        return;
    }
    // Set before the track starts, so a muted start is silent from its first moment.
    audio().setBackgroundMusicVolume(switchedMusicVolume());
    audio().playBackgroundMusic(kMusicFile, true);
}

// n = 3 gives 0.8; from n = 15 on the pitch stays at 2.0, and a negative n gives 0.5.
float SoundManager::starPitch(int n) {
    return std::clamp(static_cast<float>(0.5 + 0.1 * n), 0.5f, 2.0f);
}

void SoundManager::playSFXFor(SFX sfx, int n) {
    if (DataManager::getInstance()->soundOn == 0) {
        return;
    }
    const int index = static_cast<int>(sfx);
    // SFX has int as its underlying type, so a cast can produce a value outside the table; it
    // plays nothing.
    if (index < 0 || index >= static_cast<int>(kSfxSounds.size())) {
        return;
    }
    const SfxSound& sound = kSfxSounds[static_cast<std::size_t>(index)];
    const float pitch = sfx == SFX_STAR ? starPitch(n) : sound.pitch;
    audio().playEffect(sound.file, false, pitch, 0.0f, sound.gain);
}

std::vector<int> SoundManager::hapticPattern(Haptic haptic) {
    // Milliseconds on and off: one short knock; then three rising beats, felt as a cheer.
    return haptic == Haptic::RunLost ? std::vector<int>{60} : std::vector<int>{40, 60, 40, 60, 120};
}

void SoundManager::vibrateFor(Haptic haptic) {
    if (DataManager::getInstance()->soundOn == 0) {
        return;
    }
    engine::Haptics::vibrate(hapticPattern(haptic));
}

// Each volume is held for kRampStep, so six of them take 0.6 s. The lambda copies its volume
// because it runs long after this loop has ended. RemoveSelf must stay last: removing the node
// earlier would cut the ramp short.
engine::Node* SoundManager::rampNode(const float (&volumes)[6]) {
    std::vector<engine::FiniteTimeAction*> steps;
    for (const float volume : volumes) {
        steps.push_back(
            engine::CallFunc::create([volume] { audio().setBackgroundMusicVolume(volume); }));
        steps.push_back(engine::DelayTime::create(kRampStep));
    }
    steps.push_back(engine::RemoveSelf::create());
    engine::Node* node = engine::Node::create();
    node->runAction(engine::Sequence::create(steps));
    return node;
}

engine::Node* SoundManager::softenBGM() {
    if (DataManager::getInstance()->musicOn == 0) {
        return nullptr;
    }
    return rampNode({0.45f, 0.40f, 0.35f, 0.30f, 0.25f, kRunMusicVolume});
}

engine::Node* SoundManager::louderBGM() {
    if (DataManager::getInstance()->musicOn == 0) {
        return nullptr;
    }
    return rampNode({0.25f, 0.30f, 0.35f, 0.40f, 0.45f, kMusicVolume});
}

bool SoundManager::toggleSFXVol() {
    DataManager* data = DataManager::getInstance();
    data->soundOn = data->soundOn == 0 ? 1 : 0;
    data->saveSettings();
    return data->soundOn == 1;
}

bool SoundManager::toggleBGMVol() {
    DataManager* data = DataManager::getInstance();
    data->musicOn = data->musicOn == 0 ? 1 : 0;
    data->saveSettings();
    audio().setBackgroundMusicVolume(switchedMusicVolume());
    return data->musicOn == 1;
}
