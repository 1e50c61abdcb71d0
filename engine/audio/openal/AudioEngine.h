// openal::AudioEngine: sound through OpenAL Soft, MP3 decoding through libmpg123. Effects are
// decoded once into mono buffers (so pan works), cached by file, and played on a fixed pool of
// sources: a finished source is reused, and when all are busy the oldest effect is cut. Pitch,
// gain and pan are OpenAL's own. Music streams through MusicStream; on a real device a MusicPump
// keeps its buffers full, on the loopback device the caller renders (and so refills)
// explicitly, which makes tests and latency measurements exact. The device is asked for a short
// mixing period (48 kHz, 5 ms periods; see LowLatencyConfig). A file that is missing or cannot be
// decoded is reported once, by name, and stays silent; music whose file is expected later waits for
// it. One instance at a time (OpenAL's current
// context is process-wide). Frame-loop thread only, apart from the MusicPump. In the browser it
// runs on emscripten's OpenAL over WebAudio (web/OpenAlExtensions.cpp stands in for the OpenAL
// Soft extensions it lacks).
// Depends on OpenAL Soft, libmpg123 and the engine log.
#pragma once

#include "engine/audio/AudioEngine.h"
#include "engine/audio/openal/MusicPump.h"
#include "engine/audio/openal/MusicStream.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace engine::openal {

class AudioEngine final : public engine::AudioEngine {
    struct OpenKey {
        explicit OpenKey() = default;
    };

public:
    static constexpr int kVoiceCount = 32;
    static constexpr int kFrequency = 48000;
    static constexpr int kRefreshHz = 200;

    // The default output device, or null (after one log line) when none opens.
    static std::unique_ptr<AudioEngine> create();
    // The engine on `device` (the default output device, opened by the caller), or null (after one
    // log line) when there is none or it does not mix. Any thread; see DeviceOpening.
    static std::unique_ptr<AudioEngine> createOn(ALCdevice* device);
    // A device that mixes only when renderLoopback() asks, into stereo float frames.
    static std::unique_ptr<AudioEngine> createLoopback();

    AudioEngine(OpenKey, ALCdevice* device, ALCcontext* context, bool loopback);
    ~AudioEngine() override;
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override;
    void stopEffect(EffectId id) override;
    void preloadEffect(const std::string& file) override;
    void fileArrived(const std::string& file) override;

    bool isEffectPlaying(EffectId id) const;
    // Loopback only: refills the music, then mixes frames stereo frames into out (2 x frames).
    void renderLoopback(float* out, int frames);
    // What the device reports as the delay from its mixer to the speaker, or a negative value
    // when it cannot tell.
    double deviceLatencySeconds() const;
    // How often the device mixes a period, as it granted (the request is kRefreshHz).
    int mixerRefreshHz() const;

protected:
    EffectId startEffect(const std::string& file, bool loop, float pitch, float pan,
                         float gain) override;

private:
    struct Voice {
        ALuint source = 0;
        EffectId id = kNoEffect;
        std::uint64_t startOrder = 0;
    };

    static std::unique_ptr<AudioEngine> open(ALCdevice* device, const ALCint* attributes,
                                             bool loopback);
    ALuint bufferFor(const std::string& file);
    Voice& freeOrOldestVoice();

    ALCdevice* device_;
    ALCcontext* context_;
    bool loopback_;
    std::unordered_map<std::string, ALuint> buffers_; // 0: the file failed, already reported
    std::set<std::string> failedMusic_;
    // The track asked for while its file was still on its way (see expectLater).
    struct AwaitedMusic {
        std::string file;
        bool loop = false;
        bool paused = false;
    };
    std::optional<AwaitedMusic> awaitedMusic_;
    std::vector<Voice> voices_;
    std::unique_ptr<MusicStream> music_;
    EffectId nextId_ = 1;
    std::uint64_t startCounter_ = 0;
    std::unique_ptr<MusicPump> pump_; // a real device's; the loopback device's caller pumps
};

} // namespace engine::openal
