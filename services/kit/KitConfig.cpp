/*
 * Reads the configuration text into a map keyed by "service.name" and answers lookups from it.
 * load() fetches the file and hands its text to parse(), which works line by line and skips bad
 * lines, so one mistake does not lose the other entries.
 */
#include "services/kit/KitConfig.h"

#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"

#include <optional>

namespace kit {

namespace {

// Carriage returns are trimmed too, so files with Windows line ends parse alike.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A '#' that starts the line or follows a space or tab begins a comment; one inside a word is
// part of it (identifiers may hold one).
std::string_view withoutComment(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            return line.substr(0, i);
        }
    }
    return line;
}

} // namespace

KitConfig KitConfig::load(const std::filesystem::path& file) {
    std::string error;
    const std::optional<std::string> text = engine::RegularFile::read(file, kMaxBytes, error);
    if (!text) {
        // No text and no error message means there is nothing to report, and the result is an
        // empty configuration without a log line.
        if (!error.empty()) {
            engine::Log::error("kit", "kit configuration " + file.string() + " is ignored (" +
                                          error + ")");
        }
        return {};
    }
    return parse(*text);
}

KitConfig KitConfig::parse(std::string_view text) {
    KitConfig config;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; the rest then becomes empty and the loop ends.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        // The comment goes first, so that the spaces before it are trimmed afterwards.
        line = withoutComment(line);
        line = trimmed(line);
        if (line.empty()) {
            continue;
        }
        // Only the first '=' splits, so "a.b = c=d" gives the key "a.b" and the value "c=d".
        const auto equals = line.find('=');
        const std::string_view key =
            equals == std::string_view::npos ? std::string_view{} : trimmed(line.substr(0, equals));
        const std::string_view value = equals == std::string_view::npos
                                           ? std::string_view{}
                                           : trimmed(line.substr(equals + 1));
        // A line without '=' has an empty key here and fails the same test as a key without a dot.
        if (key.find('.') == std::string_view::npos || value.empty()) {
            engine::Log::error("kit", "kit configuration: line " + std::to_string(lineNumber) +
                                          " is not 'service.name = identifier'; skipped");
            continue;
        }
        // A repeated key replaces the earlier entry, so the last line wins.
        config.entries_[std::string(key)] = std::string(value);
    }
    return config;
}

std::string KitConfig::identifier(std::string_view service, std::string_view name) const {
    // Falls back to the game's own name, so callers get a usable string without checking for an
    // entry.
    return value(service, name).value_or(std::string(name));
}

std::optional<std::string> KitConfig::value(std::string_view service, std::string_view name) const {
    std::string key(service);
    key += '.';
    key += name;
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace kit
