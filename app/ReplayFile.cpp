/*
 * Moves replays between files and memory: read checks size, format and game version in turn and
 * stops at the first failure, while write stores the bytes unchanged.
 */
#include "app/ReplayFile.h"

#include "engine/base/RegularFile.h"

#include <fstream>

std::optional<Replay> ReplayFile::read(const std::filesystem::path& path, std::string& error) {
    const std::string name = path.string();
    std::string problem;
    const std::optional<std::string> bytes =
        engine::RegularFile::read(path, Replay::kMaxBytes, problem);
    // An empty problem is how a missing file is told apart from one that could not be read.
    if (!bytes) {
        error = "cannot read the replay " + name + ": " +
                (problem.empty() ? std::string("there is no such file") : problem);
        return std::nullopt;
    }
    Replay::Decoded decoded = Replay::decode(*bytes);
    if (!decoded.replay) {
        error = name + " is no replay: " + decoded.error;
        return std::nullopt;
    }
    // Another version's rules may play the same presses otherwise.
    if (decoded.replay->version != ZUNDRA_VERSION) {
        error = name + " was played with version " + decoded.replay->version +
                " of the game; this is version " + ZUNDRA_VERSION;
        return std::nullopt;
    }
    return std::move(decoded.replay);
}

bool ReplayFile::write(const std::filesystem::path& path, const std::string& replayBytes,
                       std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(replayBytes.data(), static_cast<std::streamsize>(replayBytes.size()));
    // Closing comes before the test because buffered bytes may reach the disk only now. A failed
    // open or write also leaves the stream in a failed state, so this one check covers all three
    // steps.
    out.close();
    if (!out) {
        error = "cannot write the replay to " + path.string();
        return false;
    }
    return true;
}
