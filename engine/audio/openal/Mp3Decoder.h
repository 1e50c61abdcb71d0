// Mp3Decoder: reads an MP3 file as 16-bit PCM through libmpg123, whole (for effects, optionally
// mixed down to mono) or in blocks (for streamed music, with a rewind that makes loops seamless).
// Encoder delay and padding are dropped, so a loop has no gap at its seam. One decoder per file;
// not thread-safe. Depends on libmpg123.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct mpg123_handle_struct;

namespace engine::openal {

struct PcmClip {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples; // interleaved
};

class Mp3Decoder {
public:
    // An empty string when the file opened and has a usable format, else the reason.
    std::string open(const std::filesystem::path& path);
    bool isOpen() const { return handle_ != nullptr; }
    int rate() const { return rate_; }
    int channels() const { return channels_; }

    // Fills up to frames frames into out (interleaved); returns the frames read, 0 at the end.
    std::size_t read(std::int16_t* out, std::size_t frames);
    bool rewind();

    // The whole file; on failure the clip is empty and reason says why.
    static PcmClip decodeAll(const std::filesystem::path& path, bool mono, std::string& reason);

private:
    struct HandleCloser {
        void operator()(mpg123_handle_struct* handle) const;
    };

    std::unique_ptr<mpg123_handle_struct, HandleCloser> handle_;
    int rate_ = 0;
    int channels_ = 0;
};

} // namespace engine::openal
