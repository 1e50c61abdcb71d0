/*
 * Checks an id's form before hashing it, so malformed text yields no hash and the caller can
 * answer with refusal().
 */
#include "server/PlayerId.h"

#include "server/Sha256.h"
#include "services/protocol/PlayerIdentity.h"

std::optional<std::string> PlayerId::hashOf(std::string_view id) {
    if (!PlayerIdentity::isWellFormed(id)) {
        return std::nullopt;
    }
    return Sha256::hexOf(id);
}

ApiError PlayerId::refusal() {
    return {400, protocol::code::kBadPlayerId,
            "\"player\" must be the player's id: 32 lowercase hex digits"};
}
