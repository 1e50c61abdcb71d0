// AssetNames: every picture, sound and font name written as a literal in the game's C++ sources
// (app, gameplay, data, audio, screens, services below `sourceRoot`), with a "%d" pattern
// expanded for each of `patternCount` indices.
#pragma once

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

inline std::set<std::string> assetNamesInGameSources(const std::filesystem::path& sourceRoot,
                                                     int patternCount) {
    namespace fs = std::filesystem;
    const std::regex literal(R"re("([A-Za-z0-9_/%-]+\.(png|mp3|ttf))")re");
    std::set<std::string> named;
    for (const char* dir : {"app", "gameplay", "data", "audio", "screens", "services"}) {
        if (!fs::exists(sourceRoot / dir)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(sourceRoot / dir)) {
            // C++ only: the browser page (app/web) names the site's files, not the game's.
            const auto extension = entry.path().extension();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
                continue;
            }
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end;
                 ++it) {
                const std::string name = (*it)[1].str();
                const auto at = name.find("%d");
                if (at == std::string::npos) {
                    named.insert(name);
                    continue;
                }
                for (int i = 0; i < patternCount; ++i) {
                    named.insert(name.substr(0, at) + std::to_string(i) + name.substr(at + 2));
                }
            }
        }
    }
    return named;
}
