// shortQuote: a piece of outside input (a command-line value, a word of a file) as a message shows
// it: in single quotes, cut to its first kShortQuoteBytes bytes (never inside a UTF-8 character)
// with "..." after, and control characters shown as '?'. A message stays one short line whatever
// it is given, and never repeats much of a file it was not meant to read. Header only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t kShortQuoteBytes = 20;

inline std::string shortQuote(std::string_view text) {
    std::size_t cut = text.size();
    if (cut > kShortQuoteBytes) {
        cut = kShortQuoteBytes;
        // Back off over continuation bytes (10xxxxxx) to the start of the character.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
    }
    std::string quoted;
    quoted.reserve(cut + 5);
    quoted += '\'';
    for (const char c : text.substr(0, cut)) {
        const auto byte = static_cast<unsigned char>(c);
        quoted += byte < 0x20 || byte == 0x7F ? '?' : c;
    }
    quoted += '\'';
    if (cut < text.size()) {
        quoted += "...";
    }
    return quoted;
}

} // namespace engine
