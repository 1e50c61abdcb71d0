// null::AudioEngine: the silent backend, used headless and when no device opens. It keeps what a
// real device would play, so tests read back the music file, volume, paused state and every
// effect with its pitch, pan and gain, in order. Hours of headless play must not grow it without
// end, so it keeps the most recent kRecordLimit effects (and stops); older ones are dropped, half
// the record at a time. Depends on the audio interface only.
#pragma once

#include "engine/audio/AudioEngine.h"

#include <set>
#include <string>
#include <vector>

namespace engine::null {

class AudioEngine final : public engine::AudioEngine {
public:
    static constexpr std::size_t kRecordLimit = 4096;

    struct PlayedEffect {
        EffectId id = kNoEffect;
        std::string file;
        bool loop = false;
        float pitch = 1.0f;
        float pan = 0.0f;
        float gain = 1.0f;
    };

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void stopEffect(EffectId id) override;
    void preloadEffect(const std::string& file) override;

    const std::string& musicFile() const { return musicFile_; }
    bool musicLoops() const { return musicLoop_; }
    bool isMusicPaused() const { return musicPaused_; }
    // How often a track was started; a second play of the same file counts again.
    int musicStartCount() const { return musicStarts_; }
    const std::vector<PlayedEffect>& playedEffects() const { return played_; }
    const std::vector<EffectId>& stoppedEffects() const { return stopped_; }
    const std::set<std::string>& preloadedEffects() const { return preloaded_; }
    void clearPlayedEffects() { played_.clear(); }

protected:
    EffectId startEffect(const std::string& file, bool loop, float pitch, float pan,
                         float gain) override;

private:
    std::string musicFile_;
    bool musicLoop_ = false;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    int musicStarts_ = 0;
    EffectId nextId_ = 1;
    std::vector<PlayedEffect> played_;
    std::vector<EffectId> stopped_;
    std::set<std::string> preloaded_;
};

} // namespace engine::null
