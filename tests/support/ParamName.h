// ParamName: a parameterised case's name made from the words that tell it (its arguments, its
// input), for GoogleTest's name generators and PrintTo: letters and digits kept, '=' read as
// "is", a control character as "ctrl", a run of bytes beyond ASCII as "u", a space at either end
// as "space", every other run of characters one underscore, at most 64 characters. GoogleTest
// refuses two cases of one name at start, so a table whose cases would read alike says so at
// once. Test support.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

inline std::string paramName(std::string_view text) {
    constexpr std::size_t kMaxLength = 64;
    std::string name;
    bool gap = false;
    // A word of its own, set apart by underscores from what comes before and after.
    const auto word = [&name, &gap](std::string_view w) {
        name += name.empty() ? "" : "_";
        name += w;
        gap = true;
    };
    if (text.starts_with(' ')) {
        word("space");
    }
    for (std::size_t i = 0; i < text.size() && name.size() < kMaxLength; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c)) {
            if (gap && !name.empty()) {
                name += '_';
            }
            name += static_cast<char>(c);
            gap = false;
        } else if (c == '=') {
            word("is");
        } else if (c < 0x20 || c == 0x7f) {
            word("ctrl");
        } else if (c >= 0x80) {
            if (i == 0 || static_cast<unsigned char>(text[i - 1]) < 0x80) {
                word("u");
            }
        } else {
            gap = true;
        }
    }
    if (text.size() > 1 && text.ends_with(' ')) {
        word("space");
    }
    return name.empty() ? "empty" : name.substr(0, kMaxLength);
}
