/*
 * Plays effects from cached buffers on a pool of sources and hands music to a MusicStream. The
 * create functions choose a device and its mixing request, then meet in open(), which makes the
 * context current before the constructor generates its sources. An effect goes from startEffect()
 * through bufferFor() to the voice that freeOrOldestVoice() picks, and the returned id finds that
 * voice again. Music goes straight to the stream unless its file is still expected: then
 * awaitedMusic_ holds the request until fileArrived() replays it.
 */
#define AL_ALEXT_PROTOTYPES
#include "engine/audio/openal/AudioEngine.h"

#include "engine/audio/AudioLimits.h"
#include "engine/audio/openal/LowLatencyConfig.h"
#include "engine/audio/openal/QuietDeviceProbe.h"
#include "engine/base/Log.h"

#ifdef __EMSCRIPTEN__
#include "engine/audio/openal/web/OpenAlExtensions.h"
#else
#include <AL/alext.h>
#endif
#include <chrono>
#include <cmath>

namespace engine::openal {

namespace {

constexpr std::string_view kTag = "audio";
// Each music buffer lasts about 85 ms; waking every 10 ms keeps them well ahead.
constexpr auto kStreamInterval = std::chrono::milliseconds(10);

std::string deviceError(ALCdevice* device) {
    const ALCchar* text = alcGetString(device, alcGetError(device));
    return text ? text : "unknown error";
}

} // namespace

std::unique_ptr<AudioEngine> AudioEngine::create() {
    // Read by OpenAL Soft at its first call, which is the device opening below.
    const LowLatencyConfig lowLatency;
    ALCdevice* device = nullptr;
    {
        // Gone at the end of this block, so ALSA errors raised while the context is set up are no
        // longer dropped.
        const QuietDeviceProbe quiet;
        device = alcOpenDevice(nullptr);
    }
    return createOn(device);
}

// Takes ownership of the device: the engine closes it when destroyed, open() when it fails.
std::unique_ptr<AudioEngine> AudioEngine::createOn(ALCdevice* device) {
    if (device == nullptr) {
        Log::error(kTag, "no sound device: sound is off, the game plays on without it");
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    // WebAudio mixes at the device's own rate and period and takes no request for either.
    const ALCint attributes[] = {ALC_HRTF_SOFT, ALC_FALSE, 0};
#else
    const ALCint attributes[] = {ALC_FREQUENCY, kFrequency, ALC_REFRESH, kRefreshHz, ALC_HRTF_SOFT,
                                 ALC_FALSE,     0};
#endif
    return open(device, attributes, false);
}

std::unique_ptr<AudioEngine> AudioEngine::createLoopback() {
    // Should this be the process's first OpenAL call, later devices still get short periods.
    const LowLatencyConfig lowLatency;
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (device == nullptr) {
        Log::error(kTag, "the loopback audio device does not open");
        return nullptr;
    }
    // A loopback device has no output of its own to take a format from, so channels, sample type
    // and rate are all named; stereo float matches the two floats per frame of renderLoopback().
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 kFrequency,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    return open(device, attributes, true);
}

std::unique_ptr<AudioEngine> AudioEngine::open(ALCdevice* device, const ALCint* attributes,
                                               bool loopback) {
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        Log::error(kTag, "the audio device opens but does not mix (" + deviceError(device) +
                             "); the game plays on without sound");
        // Null when creation failed; a context that merely could not be made current must still be
        // destroyed, and before its device closes.
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<AudioEngine>(OpenKey{}, device, context, loopback);
}

AudioEngine::AudioEngine(OpenKey, ALCdevice* device, ALCcontext* context, bool loopback)
    : device_(device), context_(context), loopback_(loopback) {
    // Effects are placed by pan alone: no distance fades them.
    alDistanceModel(AL_NONE);
    voices_.resize(kVoiceCount);
    for (Voice& voice : voices_) {
        alGenSources(1, &voice.source);
        alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    music_ = std::make_unique<MusicStream>();
    // Comes last, because the pump calls into music_.
    if (!loopback_) {
        pump_ = std::make_unique<MusicPump>([this] { music_->pump(); }, kStreamInterval);
    }
}

AudioEngine::~AudioEngine() {
    // The order matters: the pump ends first so that nothing calls into music_ while it goes,
    // sources go before the buffers attached to them, and the context stays current until the last
    // OpenAL object is deleted.
    pump_.reset();
    music_.reset();
    for (Voice& voice : voices_) {
        alSourceStop(voice.source);
        alDeleteSources(1, &voice.source);
    }
    for (const auto& [file, buffer] : buffers_) {
        if (buffer != 0) {
            alDeleteBuffers(1, &buffer);
        }
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    // The newest request wins: a track still awaited is forgotten, so its file cannot start it
    // later.
    awaitedMusic_.reset();
    if (isExpectedLater(file)) {
        music_->stop();
        awaitedMusic_ = AwaitedMusic{file, loop, false};
        return;
    }
    const std::string reason = music_->play(resolve(file), loop);
    // insert() reports true only for a new name, so a track that keeps failing is logged once,
    // though each call tries the file again.
    if (!reason.empty() && failedMusic_.insert(file).second) {
        Log::error(kTag, "cannot play music " + file + " (" + reason + ")");
    }
}

void AudioEngine::fileArrived(const std::string& file) {
    // Must come first: it takes the name off the expected list, else playBackgroundMusic() would
    // only wait again.
    engine::AudioEngine::fileArrived(file);
    if (!awaitedMusic_ || awaitedMusic_->file != file) {
        return;
    }
    // A copy, since playBackgroundMusic() resets awaitedMusic_ and would leave a reference into it
    // dangling.
    const AwaitedMusic awaited = *awaitedMusic_;
    playBackgroundMusic(awaited.file, awaited.loop);
    if (awaited.paused) {
        music_->pause();
    }
}

void AudioEngine::stopBackgroundMusic() {
    awaitedMusic_.reset();
    music_->stop();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return awaitedMusic_.has_value() || music_->isPlaying();
}

void AudioEngine::pauseBackgroundMusic() {
    if (awaitedMusic_) {
        awaitedMusic_->paused = true;
    }
    music_->pause();
}

void AudioEngine::resumeBackgroundMusic() {
    if (awaitedMusic_) {
        awaitedMusic_->paused = false;
    }
    music_->resume();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    music_->setVolume(audio_limits::clampVolume(volume));
}

float AudioEngine::getBackgroundMusicVolume() const {
    return music_->volume();
}

void AudioEngine::preloadEffect(const std::string& file) {
    bufferFor(file);
}

AudioEngine::EffectId AudioEngine::startEffect(const std::string& file, bool loop, float pitch,
                                               float pan, float gain) {
    const ALuint buffer = bufferFor(file);
    if (buffer == 0) {
        return kNoEffect;
    }
    Voice& voice = freeOrOldestVoice();
    // OpenAL refuses a new buffer on a source that is playing or paused, so a voice taken from a
    // running effect must stop first.
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(voice.source, AL_PITCH, audio_limits::clampPitch(pitch));
    alSourcef(voice.source, AL_GAIN, audio_limits::clampVolume(gain));
    // On a circle round the listener: -1 hard left, 0 ahead, 1 hard right.
    const float x = audio_limits::clampPan(pan);
    // After the clamp x * x is at most 1, so the root is real; pan 0.6 gives (0.6, 0, -0.8), one
    // unit away like any other pan.
    alSource3f(voice.source, AL_POSITION, x, 0.0f, -std::sqrt(1.0f - x * x));
    alSourcePlay(voice.source);
    // Overwriting the id retires the old one: stopEffect() for an effect that was cut finds no
    // voice.
    voice.id = nextId_++;
    voice.startOrder = ++startCounter_;
    return voice.id;
}

// Returns the first voice that is neither playing nor paused, else the one with the lowest
// startOrder. With 32 endless effects numbered 1 to 32, the next cuts number 1 and becomes 33, and
// the one after cuts number 2.
AudioEngine::Voice& AudioEngine::freeOrOldestVoice() {
    Voice* oldest = &voices_.front();
    for (Voice& voice : voices_) {
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING && state != AL_PAUSED) {
            return voice;
        }
        if (voice.startOrder < oldest->startOrder) {
            oldest = &voice;
        }
    }
    return *oldest;
}

void AudioEngine::stopEffect(EffectId id) {
    for (Voice& voice : voices_) {
        if (voice.id == id) {
            alSourceStop(voice.source);
        }
    }
}

// A voice keeps its id after its effect ends, so the source's state decides, not the match alone.
bool AudioEngine::isEffectPlaying(EffectId id) const {
    for (const Voice& voice : voices_) {
        if (voice.id == id) {
            ALint state = AL_STOPPED;
            alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
            return state == AL_PLAYING;
        }
    }
    return false;
}

// Decodes a file on its first use and caches the result under the name as given. A failure is
// cached too, as 0, so the file is neither decoded nor reported again.
ALuint AudioEngine::bufferFor(const std::string& file) {
    if (const auto it = buffers_.find(file); it != buffers_.end()) {
        return it->second;
    }
    std::string reason;
    const PcmClip clip = Mp3Decoder::decodeAll(resolve(file), true, reason);
    ALuint buffer = 0;
    if (reason.empty()) {
        alGetError(); // clears an error left by an earlier call
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, clip.samples.data(),
                     static_cast<ALsizei>(clip.samples.size() * sizeof(std::int16_t)), clip.rate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            buffer = 0;
            reason = "the device refused its samples";
        }
    }
    if (buffer == 0) {
        Log::error(kTag, "cannot play sound " + file + " (" + reason + ")");
    }
    buffers_.emplace(file, buffer);
    return buffer;
}

void AudioEngine::renderLoopback(float* out, int frames) {
    if (!loopback_) {
        return;
    }
    // The loopback device has no pump, so without this refill the queued music would run out.
    music_->pump();
    alcRenderSamplesSOFT(device_, out, frames);
}

double AudioEngine::deviceLatencySeconds() const {
    if (alcIsExtensionPresent(device_, "ALC_SOFT_device_clock") == ALC_FALSE) {
        return -1.0;
    }
    // Stays -1 if the query fails, which the return below passes on as unknown. The unit is
    // nanoseconds: 5,000,000 gives 0.005.
    ALCint64SOFT latency = -1;
    alcGetInteger64vSOFT(device_, ALC_DEVICE_LATENCY_SOFT, 1, &latency);
    return latency < 0 ? -1.0 : static_cast<double>(latency) / 1e9;
}

int AudioEngine::mixerRefreshHz() const {
    // Stays 0 when the device does not answer.
    ALCint refresh = 0;
    alcGetIntegerv(device_, ALC_REFRESH, 1, &refresh);
    return refresh;
}

} // namespace engine::openal
