// DataFolder: finds and prepares the folder of saved data: --data-dir, else
// $XDG_DATA_HOME/<app name> (when absolute), else ~/.local/share/<app name>. The folder is created
// when missing and tried with a real write; one that cannot be written is reported in one log line,
// and the caller plays on without saving. Depends on POSIX (home folder) and engine/base (Log).
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class DataFolder {
public:
    struct Result {
        std::filesystem::path path;
        bool writable = false;
    };

    // Where the folder is, from the option and the environment; touches nothing.
    static std::filesystem::path locate(const std::string& dataDir, const std::string& appName);
    static Result prepare(const std::string& dataDir, const std::string& appName);
};

} // namespace engine
