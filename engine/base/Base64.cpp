/*
 * Converts between bytes and padded Base64 text, passing three bytes at a time through a 24-bit
 * group that is cut into four 6-bit values. encode() marks a short last group with '='. decode()
 * looks characters up in a table built from the same alphabet at compile time, and returns nullopt
 * for text it does not accept. Empty input gives an empty result both ways.
 */
#include "engine/base/Base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> decodingTable() {
    std::array<int, 256> table{};
    // Characters outside the alphabet stay -1. So does '=', which is why padding anywhere but at
    // the end is refused.
    table.fill(-1);
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    }
    return table;
}

} // namespace

namespace engine {

std::string Base64::encode(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Without the cast to unsigned char, a byte above 127 could be negative and spill ones
        // over the rest of the group.
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (left > 1) {
            group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        }
        if (left > 2) {
            group |= static_cast<unsigned char>(bytes[i + 2]);
        }
        text.push_back(kAlphabet[(group >> 18) & 63]);
        text.push_back(kAlphabet[(group >> 12) & 63]);
        // A missing byte is shown by '=': the single byte 'M' (77) gives the values 19 and 16, so
        // the text is "TQ==".
        text.push_back(left > 1 ? kAlphabet[(group >> 6) & 63] : '=');
        text.push_back(left > 2 ? kAlphabet[group & 63] : '=');
    }
    return text;
}

std::optional<std::string> Base64::decode(std::string_view text) {
    static constexpr std::array<int, 256> kTable = decodingTable();
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // The third character counts as padding only if the fourth does: "TQ==" has 2, while
        // "TQ=A" has 0 and fails in the table.
        const int padding =
            last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const int value = j >= 4 - static_cast<std::size_t>(padding)
                                  ? 0
                                  : kTable[static_cast<unsigned char>(text[i + j])];
            if (value < 0) {
                return std::nullopt;
            }
            group = group << 6 | static_cast<std::uint32_t>(value);
        }
        // Padding went in as zeros, so the real bytes sit in their usual places: "TQ==" gives 77
        // in the top byte, and the other two are dropped.
        bytes.push_back(static_cast<char>(group >> 16));
        if (padding < 2) {
            bytes.push_back(static_cast<char>((group >> 8) & 0xFF));
        }
        if (padding < 1) {
            bytes.push_back(static_cast<char>(group & 0xFF));
        }
    }
    return bytes;
}

} // namespace engine
