// MusicStream: the one music source, fed from an Mp3Decoder through a few queued buffers. pump()
// refills the buffers OpenAL has finished with; at the end of a looping track the decoder
// rewinds inside the same buffer, so the loop has no gap. Every call takes the stream's lock, so
// pump() may run on a streaming thread while the frame thread plays, pauses or sets the volume.
// Needs a current OpenAL context for its whole life. Depends on OpenAL and Mp3Decoder.
#pragma once

#include "engine/audio/openal/Mp3Decoder.h"

#include <AL/al.h>
#include <array>
#include <mutex>
#include <string>

namespace engine::openal {

class MusicStream {
public:
    static constexpr std::size_t kBufferCount = 4;
    static constexpr std::size_t kBufferFrames = 4096;

    MusicStream();
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // An empty string when the track started, else the reason it could not.
    std::string play(const std::filesystem::path& path, bool loop);
    void stop();
    void pause();
    void resume();
    void setVolume(float volume);
    float volume() const;
    // A track is loaded and has not ended; paused tracks count.
    bool isPlaying() const;
    bool isPaused() const;
    void pump();

private:
    void stopLocked();
    // Fills one buffer from the decoder; false when the track has nothing more to give.
    bool fill(ALuint buffer);

    mutable std::mutex mutex_;
    ALuint source_ = 0;
    std::array<ALuint, kBufferCount> buffers_{};
    std::array<std::int16_t, kBufferFrames * 2> block_{};
    Mp3Decoder decoder_;
    bool loop_ = false;
    bool active_ = false;
    bool paused_ = false;
    bool decoderDone_ = false;
    float volume_ = 1.0f;
};

} // namespace engine::openal
