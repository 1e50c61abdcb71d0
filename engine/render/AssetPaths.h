// AssetPaths: where the pictures, sounds and fonts live. One root folder for the whole process,
// chosen at start-up from the folders the app names; file names given by the game are resolved
// against it. Thread-safe. Absolute names are left as they are. Depends on the standard library.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AssetPaths {
public:
    static void setRoot(std::string root);
    static std::string getRoot();
    // root + "/" + file, or file itself when it is absolute or no root is set.
    static std::string resolve(const std::string& file);

    // The first candidate that holds any of `files` (names relative to the folder). It may lack
    // one of them, which then shows as a placeholder; a folder that lacks more is incomplete: a
    // broken install, not a game. Nothing and a one-line reason in `error` when no candidate
    // holds any of the files or the first that does is incomplete.
    static std::optional<std::filesystem::path>
    find(const std::vector<std::filesystem::path>& candidates,
         const std::vector<std::string>& files, std::string& error);
};

} // namespace engine
