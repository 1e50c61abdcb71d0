// PlayerIdentity: the player's id on the online leaderboard, 128 random bits made on first launch
// and kept in save.db, written as 32 lowercase hex digits. It is the player's only credential
// there, so it is never shown or logged. The bits come from the system's entropy source, never
// from the game's own generator, whose draws decide every run. Standard library only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class PlayerIdentity {
public:
    static constexpr std::size_t kHexDigits = 32;

    static std::string make();
    static bool isWellFormed(std::string_view id);
};
