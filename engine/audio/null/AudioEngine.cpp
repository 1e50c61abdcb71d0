/*
 * Plays nothing and instead records each request in plain members that can be read back. Values go
 * through the shared audio limits first, so the record holds clamped numbers.
 */
#include "engine/audio/null/AudioEngine.h"

#include "engine/audio/AudioLimits.h"

namespace engine::null {

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    musicFile_ = file;
    musicLoop_ = loop;
    musicPlaying_ = true;
    // A new track starts unpaused even if the previous one was paused.
    musicPaused_ = false;
    ++musicStarts_;
}

void AudioEngine::stopBackgroundMusic() {
    musicPlaying_ = false;
    musicPaused_ = false;
}

void AudioEngine::pauseBackgroundMusic() {
    if (musicPlaying_) {
        musicPaused_ = true;
    }
}

void AudioEngine::resumeBackgroundMusic() {
    musicPaused_ = false;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = audio_limits::clampVolume(volume);
}

namespace {

// Drops the older half of a full record, so keeping it costs little per entry.
template <typename T> void keepRecent(std::vector<T>& record) {
    // At 4096 entries the oldest 2048 go, so the push that follows makes 2049 and the record never
    // exceeds the limit.
    if (record.size() >= AudioEngine::kRecordLimit) {
        record.erase(record.begin(), record.begin() + AudioEngine::kRecordLimit / 2);
    }
}

} // namespace

void AudioEngine::stopEffect(EffectId id) {
    // The id is recorded as given, whether or not such an effect was ever started.
    keepRecent(stopped_);
    stopped_.push_back(id);
}

void AudioEngine::preloadEffect(const std::string& file) {
    preloaded_.insert(file);
}

AudioEngine::EffectId AudioEngine::startEffect(const std::string& file, bool loop, float pitch,
                                               float pan, float gain) {
    // Ids count up from 1, which keeps them apart from kNoEffect.
    const EffectId id = nextId_++;
    keepRecent(played_);
    played_.push_back({id, file, loop, audio_limits::clampPitch(pitch), audio_limits::clampPan(pan),
                       audio_limits::clampVolume(gain)});
    return id;
}

} // namespace engine::null
