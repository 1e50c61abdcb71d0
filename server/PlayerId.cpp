#include "server/PlayerId.h"

#include "data/PlayerIdentity.h"

#include <openssl/sha.h>

std::optional<std::string> PlayerId::hashOf(std::string_view id) {
    if (!PlayerIdentity::isWellFormed(id)) {
        return std::nullopt;
    }
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(id.data()), id.size(), digest);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : digest) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 15]);
    }
    return hex;
}

ApiError PlayerId::refusal() {
    return {400, protocol::code::kBadPlayerId,
            "\"player\" must be the player's id: 32 lowercase hex digits"};
}
