// DataFolderLock: one running game per data folder. It holds an advisory lock (flock) on the
// file ".lock" in the folder for as long as it lives; the kernel drops the lock when the process
// ends in any way, so a killed game never blocks the next one. A folder where the lock file can
// neither be made nor opened (read-only, and never locked before) cannot be written by anyone,
// so it counts as held. A platform without advisory locks (the browser, one tab per storage)
// makes this a lock that is always held. Main thread only. Depends on POSIX.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace engine {

class DataFolderLock {
public:
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // False when another process holds the folder.
    bool isHeld() const { return held_; }

    static constexpr const char* kFileName = ".lock";
    // How long a lock held elsewhere is waited for before the folder counts as another game's.
    static constexpr std::chrono::milliseconds kPatience{500};

private:
    int fd_ = -1;
    bool held_ = true;
};

} // namespace engine
