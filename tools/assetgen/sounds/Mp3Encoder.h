// Mp3Encoder: turns a WAV file into MP3 by running Debian's `lame` with fixed options, started
// with posix_spawnp and an argument vector (no shell). lame's output is deterministic, so the
// same WAV always gives the same MP3. Depends on POSIX.
#pragma once

#include <filesystem>
#include <string>

namespace assetgen {

struct Mp3Settings {
    int kilobitsPerSecond = 96;
    bool stereo = false;
};

// Throws std::runtime_error when lame cannot be started or fails.
void encodeMp3(const std::filesystem::path& wav, const std::filesystem::path& mp3,
               const Mp3Settings& settings);

} // namespace assetgen
