// KitConfig: the kit's configuration file, which maps the game's names (placements, leaderboard,
// achievements) to the services' own identifiers. One entry a line, "service.name = identifier";
// a "#" at the start of a line or after a space starts a comment (one inside an identifier is
// part of it); blank lines are skipped. A missing file is an empty configuration, and a
// name without an entry is its own identifier. Identifiers are never logged: a bad line is
// reported by its number only. Only a regular file of at most kMaxBytes is read; anything else
// under that name (a FIFO, a device) is ignored with one log line. Depends on the standard
// library and the engine log and files.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class KitConfig {
public:
    static constexpr std::size_t kMaxBytes = 1 << 20;

    static KitConfig load(const std::filesystem::path& file);
    static KitConfig parse(std::string_view text);

    // The service's identifier for a game name, e.g. ("admob", "gameover").
    std::string identifier(std::string_view service, std::string_view name) const;
    // The entry "service.name", or nothing.
    std::optional<std::string> value(std::string_view service, std::string_view name) const;
    std::size_t size() const { return entries_.size(); }

private:
    std::map<std::string, std::string, std::less<>> entries_;
};

} // namespace kit
