/*
 * Writes a canonical 44-byte WAV header followed by 16-bit samples, for one or two channels
 * through the same routine. Values are split into bytes by hand, low byte first, so the output
 * does not depend on the host's byte order.
 */
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace assetgen {
namespace {

void put16(std::ofstream& out, std::uint16_t v) {
    const char bytes[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Scaling by 32767 keeps both signs symmetric, so -1 becomes -32767, and halves round away from
// zero: 0.5 gives 16384. The final cast keeps the two's complement bits for put16.
std::uint16_t pcm(float sample) {
    const float clamped = std::clamp(sample, -1.0f, 1.0f);
    const auto value = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
    return static_cast<std::uint16_t>(value);
}

// A null `right` means mono; otherwise it must be at least as long as `left`, whose length drives
// the loop.
void write(const std::filesystem::path& path, const Mono& left, const Mono* right) {
    const std::uint16_t channels = right != nullptr ? 2 : 1;
    const auto frames = static_cast<std::uint32_t>(left.size());
    const std::uint32_t dataBytes = frames * channels * 2u;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes. One second of mono has 88200 data bytes, so
    // 88236 is stored here.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, channels);
    put32(out, kSampleRate);
    put32(out, kSampleRate * channels * 2u);
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (std::size_t i = 0; i < left.size(); ++i) {
        // Stereo samples are interleaved frame by frame, left first.
        put16(out, pcm(left[i]));
        if (right != nullptr) {
            put16(out, pcm((*right)[i]));
        }
    }
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace

void writeWav(const std::filesystem::path& path, const Mono& signal) {
    write(path, signal, nullptr);
}

void writeWav(const std::filesystem::path& path, const Stereo& signal) {
    // Checked before the file is opened, so a mismatch leaves an existing file untouched and the
    // writer never reads past the right side's end.
    if (signal.left.size() != signal.right.size()) {
        throw std::runtime_error("stereo sides differ in length");
    }
    write(path, signal.left, &signal.right);
}

} // namespace assetgen
