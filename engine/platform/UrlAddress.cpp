// The address rules of UrlOpener, shared by the native and the browser opener.
#include "engine/platform/UrlOpener.h"

#include <cctype>

namespace engine {
namespace {

// Inclusive limit in bytes: 8192 passes, 8193 is refused.
constexpr std::size_t kMaxUrlLength = 8192;

// Only `s` is lowered, so `prefix` must be given in lower case. The cast matters because
// std::tolower is undefined for negative char values.
bool startsWithIgnoringCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool isHostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.';
}

// host[:port], where host is a name or a bracketed IPv6 address. No user info: "a@b" hides the
// real host from the reader.
bool isValidAuthority(std::string_view authority) {
    // The caller must pass a non-empty authority, because front() is read below without a check.
    std::string_view host = authority;
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        // "[]" closes at index 1 and is refused for having nothing inside; "[::1]" closes at 4,
        // leaving "::1" to check.
        if (close == std::string_view::npos || close < 2) {
            return false;
        }
        for (char c : authority.substr(1, close - 1)) {
            if (std::isxdigit(static_cast<unsigned char>(c)) == 0 && c != ':' && c != '.') {
                return false;
            }
        }
        // After the bracket comes either nothing or a colon and a port: "[::1]:80" gives port
        // "80", while "[::1]:" and "[::1]x" are refused.
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') {
            return false;
        }
        port = rest.empty() ? rest : rest.substr(1);
        if (!rest.empty() && port.empty()) {
            return false;
        }
        host = {};
    } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        // Splits at the first colon, so "a:80:90" leaves "80:90" as the port and fails the digit
        // check.
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (port.empty()) {
            return false;
        }
    }
    if (authority.front() != '[') {
        if (host.empty() || host.front() == '.' || host.front() == '-') {
            return false;
        }
        for (char c : host) {
            if (!isHostChar(c)) {
                return false;
            }
        }
    }
    // An absent port is empty here and passes both port checks.
    if (port.size() > 5) {
        return false;
    }
    for (char c : port) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

bool UrlOpener::isAllowedUrl(std::string_view url) {
    if (url.size() > kMaxUrlLength) {
        return false;
    }
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        // Only bytes 0x21 to 0x7E pass, so spaces, control characters and non-ASCII text must
        // arrive percent-encoded.
        if (byte <= 0x20 || byte >= 0x7F) {
            return false;
        }
    }
    std::string_view rest;
    if (startsWithIgnoringCase(url, "https://")) {
        rest = url.substr(8);
    } else if (startsWithIgnoringCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    // Path, query or fragment ends the authority: "a.b:443/x?y" gives "a.b:443". With none of
    // them, find_first_of() returns npos and substr() takes the whole rest.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    return !authority.empty() && isValidAuthority(authority);
}

} // namespace engine
