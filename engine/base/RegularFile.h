// RegularFile: reads and appends the files of the data folder only when they are plain files, so
// that a FIFO, a device or a link put under a known name can neither hang the game nor send its
// writes elsewhere. Opening never blocks (O_NONBLOCK) and what was opened is checked with fstat.
// Depends on POSIX and the standard library.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class RegularFile {
public:
    enum class Kind { Missing, Regular, Other };

    // What is at `path`; a symbolic link is Other (it is not followed).
    static Kind kindOf(const std::filesystem::path& path);
    // The whole file (links followed). Nothing when it is missing (`error` left empty), or with
    // `error` set when it is not a regular file, is longer than `maxBytes` or cannot be read.
    static std::optional<std::string> read(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string& error);
    // Appends `text`, creating the file; a link is not followed. False with `error` set, and then
    // nothing of `text` is left in the file.
    static bool append(const std::filesystem::path& path, std::string_view text,
                       std::string& error);
};

} // namespace engine
