// GameAssets: every picture, sound and font file the game loads, and the folders where an asset
// folder is looked for: --assets alone when given, else beside the executable (an installed
// prefix, wherever it was moved, then a build folder's link to the source assets), then the prefix
// the game was configured for. Depends on the standard library and data/'s skin count.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class GameAssets {
public:
    static std::vector<std::string> files();
    static std::vector<std::filesystem::path> candidates(const std::string& assetsOption,
                                                         const std::filesystem::path& exeFolder);
};
