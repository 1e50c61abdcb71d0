// PlayerId: a player's id, 128 random bits the game makes on first launch, written as 32
// lowercase hex digits. It is the player's only credential, so the server keeps and logs only its
// SHA-256, never the id. Depends on OpenSSL's libcrypto.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class PlayerId {
public:
    static constexpr std::size_t kHexDigits = 32;

    // The id's hash (64 hex digits) when the text is a well-formed id, else nothing.
    static std::optional<std::string> hashOf(std::string_view id);
};
