// WavFile: writes 16-bit PCM WAV files at 44.1 kHz, mono or stereo, for the MP3 encoder.
// Samples are clamped to -1..1 and rounded. Depends only on the standard library.
#pragma once

#include "Signal.h"

#include <filesystem>

namespace assetgen {

// Both throw std::runtime_error when the file cannot be written.
void writeWav(const std::filesystem::path& path, const Mono& signal);
void writeWav(const std::filesystem::path& path, const Stereo& signal);

} // namespace assetgen
