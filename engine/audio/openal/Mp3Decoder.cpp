/*
 * Decodes MP3 files to interleaved 16-bit samples. open() makes a fresh handle and pins its output
 * format, read() fills the caller's buffer with whole frames, and rewind() goes back to the first
 * one. decodeAll() runs open() and read() on a decoder of its own and gathers the blocks into one
 * clip. read() and rewind() need the handle that a successful open() leaves, and return 0 or false
 * without it.
 */
#include "engine/audio/openal/Mp3Decoder.h"

#include <mpg123.h>
#include <mutex>

namespace engine::openal {

namespace {

// mpg123 needs one global initialisation before its first handle (a no-op in newer versions).
bool initLibrary() {
    static std::once_flag once;
    static bool ready = false;
    // Threads that arrive during the first call wait for it, so ready is set before it is read.
    std::call_once(once, [] { ready = mpg123_init() == MPG123_OK; });
    return ready;
}

} // namespace

void Mp3Decoder::HandleCloser::operator()(mpg123_handle_struct* handle) const {
    mpg123_close(handle);
    mpg123_delete(handle);
}

std::string Mp3Decoder::open(const std::filesystem::path& path) {
    handle_.reset();
    if (!initLibrary()) {
        return "the MP3 decoder did not start";
    }
    int error = MPG123_OK;
    handle_.reset(mpg123_new(nullptr, &error));
    if (!handle_) {
        return mpg123_plain_strerror(error);
    }
    mpg123_handle* handle = handle_.get();
    // Quiet: failures are reported once, by the caller.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Clearing the format table leaves only what the loop below adds: 16-bit mono or stereo at
    // each rate the library supports. The int16_t buffers of read() rely on this.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_open(handle, path.c_str()) != MPG123_OK ||
        mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK) {
        // The reason is fetched before the reset, which deletes the handle it is read from.
        std::string reason = mpg123_strerror(handle);
        handle_.reset();
        return reason;
    }
    // The format is fixed from here on, so every block has the same layout.
    mpg123_format_none(handle);
    mpg123_format(handle, rate, channels, encoding);
    rate_ = static_cast<int>(rate);
    channels_ = channels;
    return {};
}

std::size_t Mp3Decoder::read(std::int16_t* out, std::size_t frames) {
    if (!handle_) {
        return 0;
    }
    // mpg123 counts in bytes and the callers in frames: a stereo frame is 4 bytes, so 4096 frames
    // ask for 16384.
    const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(channels_);
    std::size_t filled = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    while (filled < frames * frameBytes) {
        std::size_t done = 0;
        const int result =
            mpg123_read(handle_.get(), bytes + filled, frames * frameBytes - filled, &done);
        filled += done;
        // A format notice can come without any samples, so it must not be taken for the end of the
        // track.
        if (result == MPG123_NEW_FORMAT) {
            continue;
        }
        // Bytes delivered together with the end or an error are already in filled, so they still
        // reach the caller.
        if (result != MPG123_OK || done == 0) {
            break;
        }
    }
    return filled / frameBytes;
}

bool Mp3Decoder::rewind() {
    // mpg123_seek returns the new position, here 0, or a negative error code.
    return handle_ && mpg123_seek(handle_.get(), 0, SEEK_SET) >= 0;
}

PcmClip Mp3Decoder::decodeAll(const std::filesystem::path& path, bool mono, std::string& reason) {
    Mp3Decoder decoder;
    reason = decoder.open(path);
    PcmClip clip;
    if (!reason.empty()) {
        return clip;
    }
    constexpr std::size_t kBlockFrames = 4096;
    const auto channels = static_cast<std::size_t>(decoder.channels());
    std::vector<std::int16_t> block(kBlockFrames * channels);
    std::size_t frames = 0;
    while ((frames = decoder.read(block.data(), kBlockFrames)) > 0) {
        for (std::size_t frame = 0; frame < frames; ++frame) {
            if (mono && channels == 2) {
                // The sum is an int, so loud samples do not overflow: 30000 and 32000 make 62000,
                // halved to 31000.
                const int sum = block[2 * frame] + block[2 * frame + 1];
                clip.samples.push_back(static_cast<std::int16_t>(sum / 2));
            } else {
                const auto first = block.begin() + static_cast<std::ptrdiff_t>(frame * channels);
                clip.samples.insert(clip.samples.end(), first,
                                    first + static_cast<std::ptrdiff_t>(channels));
            }
        }
    }
    if (clip.samples.empty()) {
        reason = "no audio in the file";
        return clip;
    }
    clip.rate = decoder.rate();
    clip.channels = mono ? 1 : decoder.channels();
    return clip;
}

} // namespace engine::openal
