/*
 * Makes a uniquely named folder and ties it to one object, whose destructor removes it. An empty
 * path_ marks an object that owns no folder.
 */
#include "app/DemoDataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

std::optional<DemoDataFolder> DemoDataFolder::create(std::string& error) {
    std::error_code failure;
    const std::filesystem::path parent = std::filesystem::temp_directory_path(failure);
    if (failure) {
        error = "no temporary folder for demo play (" + failure.message() + ")";
        return std::nullopt;
    }
    std::string pattern = (parent / "zundra-demo-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer ending in
    // a null character.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        error = "cannot make a data folder for demo play in " + parent.string() + " (" +
                std::strerror(errno) + ")";
        return std::nullopt;
    }
    return DemoDataFolder(std::filesystem::path(name.data()));
}

DemoDataFolder::DemoDataFolder(DemoDataFolder&& other) noexcept : path_(std::move(other.path_)) {
    // A moved-from path need not be empty; uncleared, it could make both objects remove the
    // folder.
    other.path_.clear();
}

DemoDataFolder::~DemoDataFolder() {
    if (!path_.empty()) {
        // With an error code, remove_all reports a failed removal without throwing from the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}
