/*
 * Writes a small OpenAL Soft configuration to a temporary file and points ALSOFT_CONF at it for
 * the object's lifetime. A non-empty path_ records that both steps succeeded, so the destructor
 * undoes only what the constructor did. A failure on the way leaves path_ empty and the game runs
 * with the usual configuration.
 */
#include "engine/audio/openal/LowLatencyConfig.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace engine::openal {

namespace {

constexpr std::string_view kConfig = "[general]\n"
                                     "frequency = 48000\n"
                                     "period_size = 240\n"
                                     "periods = 3\n";

} // namespace

LowLatencyConfig::LowLatencyConfig() {
    if (std::getenv("ALSOFT_CONF") != nullptr) {
        return;
    }
    std::error_code error;
    const std::string pattern =
        (std::filesystem::temp_directory_path(error) / "openal-low-latency-XXXXXX").string();
    if (error) {
        return;
    }
    // mkstemp writes the chosen name over the six X's, so it needs a writable, null-terminated
    // copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp creates the file itself, owner-only, so no one can slip another file in its place.
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        return;
    }
    const bool written =
        write(fd, kConfig.data(), kConfig.size()) == static_cast<ssize_t>(kConfig.size());
    close(fd);
    path_ = name.data();
    // A file cut short by a partial write is removed rather than left for OpenAL Soft to load.
    if (!written || setenv("ALSOFT_CONF", path_.c_str(), 0) != 0) {
        std::filesystem::remove(path_, error);
        path_.clear();
    }
}

LowLatencyConfig::~LowLatencyConfig() {
    if (path_.empty()) {
        return;
    }
    unsetenv("ALSOFT_CONF");
    std::error_code error;
    std::filesystem::remove(path_, error);
}

} // namespace engine::openal
