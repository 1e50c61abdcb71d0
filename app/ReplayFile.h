// ReplayFile: a run's replay as a file of its own, for watching a run (--watch) and for taking
// the best run out of the game (--export-replay): the replay's bytes as Replay::encode writes
// them, nothing around them. Only a regular file of this game version's replay is read. Depends
// on the replay codec and the engine's RegularFile.
#pragma once

#include "gameplay/run/Replay.h"

#include <filesystem>
#include <optional>
#include <string>

class ReplayFile {
public:
    // The replay, or nothing with `error` set to one line saying why.
    static std::optional<Replay> read(const std::filesystem::path& path, std::string& error);
    // False with `error` set when the file cannot be written.
    static bool write(const std::filesystem::path& path, const std::string& replayBytes,
                      std::string& error);
};
