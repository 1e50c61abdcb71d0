/*
 * Streams one track through a small set of OpenAL buffers that go round between the decoder and
 * the source. play() fills and queues them and starts the source; pump() must then be called
 * regularly to take back the played ones, refill them and queue them again. fill() draws the
 * samples, joins the end of a loop to its start, and sets decoderDone_ when no more will come. The
 * track ends once the queue has drained. stopLocked() and fill() expect the caller to hold mutex_,
 * which is not recursive.
 */
#include "engine/audio/openal/MusicStream.h"

namespace engine::openal {

MusicStream::MusicStream() {
    alGenSources(1, &source_);
    alGenBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    // At zero distance from the listener, the music stays centred and equally loud wherever the
    // listener moves.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source_, AL_GAIN, volume_);
}

MusicStream::~MusicStream() {
    std::lock_guard lock(mutex_);
    stopLocked();
    alDeleteSources(1, &source_);
    alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
}

std::string MusicStream::play(const std::filesystem::path& path, bool loop) {
    std::lock_guard lock(mutex_);
    stopLocked();
    std::string reason = decoder_.open(path);
    if (!reason.empty()) {
        return reason;
    }
    loop_ = loop;
    decoderDone_ = false;
    paused_ = false;
    ALsizei queued = 0;
    // A short track may not need all the buffers: 10000 frames without a loop fill two with 4096
    // and a third with 1808, and the fourth fill() returns false.
    for (const ALuint buffer : buffers_) {
        if (!fill(buffer)) {
            break;
        }
        alSourceQueueBuffers(source_, 1, &buffer);
        ++queued;
    }
    if (queued == 0) {
        return "no audio in the file";
    }
    active_ = true;
    alSourcePlay(source_);
    return {};
}

void MusicStream::stop() {
    std::lock_guard lock(mutex_);
    stopLocked();
}

void MusicStream::stopLocked() {
    alSourceStop(source_);
    // Buffer 0 detaches the whole queue, which OpenAL allows only on a stopped source. Until then
    // the buffers could be neither refilled nor deleted.
    alSourcei(source_, AL_BUFFER, 0);
    active_ = false;
    paused_ = false;
}

void MusicStream::pause() {
    std::lock_guard lock(mutex_);
    if (active_ && !paused_) {
        paused_ = true;
        alSourcePause(source_);
    }
}

void MusicStream::resume() {
    std::lock_guard lock(mutex_);
    if (active_ && paused_) {
        paused_ = false;
        alSourcePlay(source_);
    }
}

void MusicStream::setVolume(float volume) {
    std::lock_guard lock(mutex_);
    volume_ = volume;
    alSourcef(source_, AL_GAIN, volume_);
}

float MusicStream::volume() const {
    std::lock_guard lock(mutex_);
    return volume_;
}

bool MusicStream::isPlaying() const {
    std::lock_guard lock(mutex_);
    return active_;
}

bool MusicStream::isPaused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

void MusicStream::pump() {
    std::lock_guard lock(mutex_);
    // A paused source is not in the AL_PLAYING state either, so going on would start it again
    // below.
    if (!active_ || paused_) {
        return;
    }
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        // Once the decoder is done, played buffers are taken off and not put back, so the queue
        // shrinks to nothing.
        if (!decoderDone_ && fill(buffer)) {
            alSourceQueueBuffers(source_, 1, &buffer);
        }
    }
    // Counted after the refill, so buffers queued just now keep the track alive.
    ALint queued = 0;
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
        if (queued > 0) {
            // Starved (a stalled thread): play on from what is queued.
            alSourcePlay(source_);
        } else {
            stopLocked();
        }
    }
}

bool MusicStream::fill(ALuint buffer) {
    const auto channels = static_cast<std::size_t>(decoder_.channels());
    std::size_t frames = 0;
    // A rewind that yields nothing (an empty track) must not spin forever.
    bool rewoundEmpty = false;
    while (frames < kBufferFrames) {
        const std::size_t got =
            decoder_.read(block_.data() + frames * channels, kBufferFrames - frames);
        if (got > 0) {
            frames += got;
            // New samples allow another rewind: a loop of 1000 frames rewinds four times to fill
            // one buffer of 4096.
            rewoundEmpty = false;
            continue;
        }
        // The end of the track: a loop goes on from its start in the same buffer.
        if (!loop_ || rewoundEmpty || !decoder_.rewind()) {
            decoderDone_ = true;
            break;
        }
        rewoundEmpty = true;
    }
    // Only a wholly empty buffer is refused; a partly filled last one is still uploaded at its
    // real length.
    if (frames == 0) {
        decoderDone_ = true;
        return false;
    }
    const ALenum format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // alBufferData copies the samples, so block_ is free for the next buffer as soon as it
    // returns.
    alBufferData(buffer, format, block_.data(),
                 static_cast<ALsizei>(frames * channels * sizeof(std::int16_t)), decoder_.rate());
    return true;
}

} // namespace engine::openal
