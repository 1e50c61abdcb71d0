/*
 * Checks a player's name in one pass and gives the first fault found as a sentence, or an empty
 * string. refusal takes one code point at a time from nextCodePoint, which also moves the position
 * on, and tests it against the allowed letters, digits and marks. Emptiness, a space at the end
 * and the length are judged only after the whole name has been read.
 */
#include "services/protocol/DisplayName.h"

#include <cstdint>
#include <optional>

namespace {

// The next code point of well-formed UTF-8 (shortest form, no surrogates), advancing at.
std::optional<std::uint32_t> nextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The caller makes sure that at is inside the text. When the result is nothing, at has not
    // moved.
    const unsigned char lead = byte(at);
    int length = 0;
    std::uint32_t value = 0;
    if (lead < 0x80) {
        at += 1;
        return lead;
    }
    // 0x80 to 0xBF only continue a character, and 0xC0 and 0xC1 could only begin overlong forms,
    // so neither may lead. For example, C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
    } else {
        return std::nullopt;
    }
    if (text.size() - at < static_cast<std::size_t>(length)) {
        return std::nullopt;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        value = value << 6 | (next & 0x3Fu);
    }
    // The lead byte alone does not rule out every bad form: E0 80 80 decodes to 0, below 0x800, ED
    // A0 80 to the surrogate 0xD800, and F4 90 80 80 to 0x110000.
    const std::uint32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (value < shortest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    at += static_cast<std::size_t>(length);
    return value;
}

// Combining marks such as 0x301 lie between the ranges, so an accented letter passes only as a
// single code point.
bool isLetterOrDigit(std::uint32_t c) {
    const bool ascii = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // Latin-1 letters and Latin Extended-A and -B, without the signs x and /.
    const bool latin = c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7;
    const bool greek = (c >= 0x386 && c <= 0x3CE) && c != 0x387;
    const bool cyrillic = c >= 0x400 && c <= 0x45F;
    return ascii || latin || greek || cyrillic;
}

bool isMark(std::uint32_t c) {
    constexpr std::string_view kMarks = "-_.'!?#&()";
    // The bound comes before the narrowing to char; without it 0x2021 would be cut to 0x21 and
    // pass as an exclamation mark.
    return c < 0x80 && kMarks.find(static_cast<char>(c)) != std::string_view::npos;
}

} // namespace

std::string DisplayName::refusal(std::string_view name) {
    std::size_t at = 0;
    std::size_t characters = 0;
    bool previousSpace = true; // no space first
    while (at < name.size()) {
        const std::optional<std::uint32_t> c = nextCodePoint(name, at);
        if (!c) {
            return "the name is not valid UTF-8";
        }
        characters += 1;
        if (*c == ' ') {
            if (previousSpace) {
                return "the name has a space at its start or two in a row";
            }
            previousSpace = true;
            continue;
        }
        if (!isLetterOrDigit(*c) && !isMark(*c)) {
            return "the name has a character that is not a letter, a digit, a space or one of - _ "
                   ". ' ! ? # & ( )";
        }
        previousSpace = false;
    }
    // Must precede the next test, because previousSpace starts out true and an empty name would be
    // said to end with a space.
    if (characters == 0) {
        return "the name is empty";
    }
    if (previousSpace) {
        return "the name ends with a space";
    }
    // Counts code points, not bytes: 16 Cyrillic letters take 32 bytes and still fit.
    if (characters > kMaxCharacters) {
        return "the name is longer than 16 characters";
    }
    return {};
}
