/*
 * Looks parameters up by scanning the raw query and decoding one name at a time, so an encoded '&'
 * or '=' is never taken for a separator.
 */
#include "server/http/QueryString.h"

namespace {

// The digit's value, 0 to 15 in either case, or -1, which decoded() takes as a bad escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<std::string> QueryString::decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // Both digits must lie inside the text: "%41" gives 4 * 16 + 1 = 65, 'A', while "%4"
            // at the end fails the whole text.
            const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<std::string> QueryString::value(std::string_view query, std::string_view name) {
    std::size_t start = 0;
    while (start <= query.size()) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view pair = query.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        // A name that does not decode is passed over, but a bad value under the right name ends
        // the search with nothing.
        const std::optional<std::string> key = decoded(pair.substr(0, equals));
        if (key && *key == name) {
            return decoded(equals == std::string_view::npos ? std::string_view()
                                                            : pair.substr(equals + 1));
        }
        start = end + 1;
    }
    return std::nullopt;
}
