// PlayerId: a player's id (PlayerIdentity, made by the game on first launch) as the server
// keeps it. The id is the player's only credential, so the server keeps and logs only its
// SHA-256, never the id. Depends on Sha256.
#pragma once

#include "server/ApiError.h"

#include <optional>
#include <string>
#include <string_view>

class PlayerId {
public:
    // The id's hash (64 hex digits) when the text is a well-formed id, else nothing.
    static std::optional<std::string> hashOf(std::string_view id);
    // The refusal of a request whose "player" is not an id.
    static ApiError refusal();
};
