/*
 * Formats a count with at least two digits and parses one back, which works only when the number
 * stands first in the text.
 */
#include "gameplay/NumberText.h"

#include <charconv>
#include <cstdio>

std::string twoDigitText(std::string_view prefix, int number, std::string_view suffix) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", number);
    std::string text(prefix);
    text += digits;
    text += suffix;
    return text;
}

int leadingNumber(std::string_view text) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for int also gives 0.
    return result.ec == std::errc() ? value : 0;
}
