/*
 * Turns the --data-dir option and the environment into a folder path, creates that folder and
 * tries it with a probe file. prepare() takes the path from locate() and returns a Result whose
 * writable flag stays false unless both steps succeed, while the path is filled in either way.
 */
#include "engine/platform/DataFolder.h"

#include "engine/base/Log.h"

#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

std::filesystem::path homeFolder() {
    // An unset, empty or relative HOME falls through to the password database, and from there to
    // the current directory.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return std::filesystem::current_path();
}

// Creating and removing a file is the only test that also holds for root and read-only mounts.
bool canWriteIn(const std::filesystem::path& folder) {
    const std::filesystem::path probe =
        folder / (".write-test-" + std::to_string(static_cast<long>(getpid())));
    // O_EXCL refuses a name that already exists, so the unlink below does not delete a file that
    // was there before.
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

} // namespace

std::filesystem::path DataFolder::locate(const std::string& dataDir, const std::string& appName) {
    // The option is the folder itself: /tmp/a stays /tmp/a, while XDG_DATA_HOME=/tmp/a gets the
    // app name appended.
    if (!dataDir.empty()) {
        return dataDir;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / appName;
    }
    return homeFolder() / ".local" / "share" / appName;
}

DataFolder::Result DataFolder::prepare(const std::string& dataDir, const std::string& appName) {
    Result result;
    result.path = locate(dataDir, appName);
    std::error_code error;
    std::filesystem::create_directories(result.path, error);
    if (error) {
        Log::error("platform", "cannot create the data folder " + result.path.string() + " (" +
                                   error.message() + "); playing without saving");
        return result;
    }
    result.writable = canWriteIn(result.path);
    if (!result.writable) {
        Log::error("platform", "cannot write in the data folder " + result.path.string() +
                                   "; playing without saving");
    }
    return result;
}

} // namespace engine
