/*
 * Draws an id as random lowercase hex digits and checks that same form, with kHexDigits fixing the
 * length for both.
 */
#include "services/protocol/PlayerIdentity.h"

#include <algorithm>
#include <random>

std::string PlayerIdentity::make() {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device entropy;
    std::string id;
    id.reserve(kHexDigits);
    while (id.size() < kHexDigits) {
        std::uint32_t bits = entropy();
        // One 32-bit draw gives eight digits, lowest nibble first, so 32 digits take four draws.
        for (int nibble = 0; nibble < 8 && id.size() < kHexDigits; ++nibble, bits >>= 4) {
            id.push_back(kDigits[bits & 15u]);
        }
    }
    return id;
}

bool PlayerIdentity::isWellFormed(std::string_view id) {
    const auto isHexDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    return id.size() == kHexDigits && std::all_of(id.begin(), id.end(), isHexDigit);
}
