/*
 * Rewrites the 12-bit delay and padding fields inside an MP3's LAME tag and then repairs the
 * checksum that covers them. The whole file is read into memory, and the tag is found by its
 * signature and proven by its stored CRC before a byte changes. Each failed check throws before
 * the file is opened for writing, so a rejected MP3 keeps its contents.
 */
#include "LameTag.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {
namespace {

// Offsets inside the LAME extension, from its "LAME" signature.
constexpr std::size_t kTrimOffset = 21;
// The CRC covers the bytes from the start of the file up to this field, so an edit to the trim
// bytes at offset 21 makes it stale.
constexpr std::size_t kTagCrcOffset = 34;
constexpr int kTrimLimit = 4095;

// CRC-16 with the reflected 0x8005 polynomial, as lame computes the tag's checksum.
std::uint16_t crc16(const std::vector<unsigned char>& bytes, std::size_t count) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1u) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001u)
                                  : static_cast<std::uint16_t>(crc >> 1);
        }
    }
    return crc;
}

} // namespace

void extendEncoderTrim(const std::filesystem::path& mp3, int extraDelay, int extraPadding) {
    std::vector<unsigned char> bytes;
    {
        // A file that cannot be opened leaves the buffer empty, which the signature search below
        // reports as a missing tag.
        std::ifstream in(mp3, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The Info frame is the file's first frame: lame writes no ID3 tag unless asked to.
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()),
                                std::min<std::size_t>(bytes.size(), 400));
    const std::size_t lame = head.find("LAME");
    // The size test covers both CRC bytes, and with them the three trim bytes that lie earlier in
    // the tag.
    if (lame == std::string_view::npos || head.find("Info") == std::string_view::npos ||
        lame + kTagCrcOffset + 2 > bytes.size()) {
        throw std::runtime_error("no LAME Info tag in " + mp3.string());
    }
    const std::size_t crcAt = lame + kTagCrcOffset;
    const auto stored = static_cast<std::uint16_t>((bytes[crcAt] << 8) | bytes[crcAt + 1]);
    // A match also confirms that the fixed offsets fit this file; without it, the edit could
    // overwrite unrelated bytes.
    if (crc16(bytes, crcAt) != stored) {
        throw std::runtime_error("unexpected LAME tag layout in " + mp3.string());
    }
    unsigned char* trim = bytes.data() + lame + kTrimOffset;
    // Two 12-bit values share three bytes, with the middle byte split between them. Delay 2880
    // (0xB40) and padding 3304 (0xCE8) are stored as B4 0C E8.
    const int delay = (trim[0] << 4) | (trim[1] >> 4);
    const int padding = ((trim[1] & 0x0f) << 8) | trim[2];
    const int newDelay = delay + extraDelay;
    const int newPadding = padding + extraPadding;
    if (newDelay > kTrimLimit || newPadding > kTrimLimit || newDelay < 0 || newPadding < 0) {
        throw std::runtime_error("encoder trim does not fit the LAME tag");
    }
    trim[0] = static_cast<unsigned char>(newDelay >> 4);
    trim[1] = static_cast<unsigned char>(((newDelay & 0x0f) << 4) | (newPadding >> 8));
    trim[2] = static_cast<unsigned char>(newPadding & 0xff);
    // Must follow the trim edit, since those bytes are part of the sum; it is stored high byte
    // first, as it was read.
    const std::uint16_t crc = crc16(bytes, crcAt);
    bytes[crcAt] = static_cast<unsigned char>(crc >> 8);
    bytes[crcAt + 1] = static_cast<unsigned char>(crc & 0xff);
    std::ofstream out(mp3, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + mp3.string());
    }
}

} // namespace assetgen
