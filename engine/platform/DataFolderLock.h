// DataFolderLock: one running game per data folder. It holds an advisory lock (flock) on the
// regular file ".lock" in the folder for as long as it lives; the kernel drops the lock when the
// process ends in any way, so a killed game never blocks the next one. When no such lock can be
// had (".lock" is a link, a FIFO or a folder; the file system refuses flock), the folder is not
// this game's: it is Unavailable, and the caller plays without saving, never as if it held it. A
// folder where the lock file can neither be made nor opened cannot be written by anyone either.
// A platform without advisory locks (the browser, where the page keeps one tab per storage)
// makes this a lock that is always held. Main thread only. Depends on POSIX.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace engine {

class DataFolderLock {
public:
    enum class State { Held, HeldElsewhere, Unavailable };

    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return state_; }
    bool isHeld() const { return state_ == State::Held; }
    // Why an Unavailable lock could not be had.
    const std::string& reason() const { return reason_; }

    static constexpr const char* kFileName = ".lock";
    // How long a lock held elsewhere is waited for before the folder counts as another game's.
    static constexpr std::chrono::milliseconds kPatience{500};

private:
    void unavailable(const std::string& why);

    int fd_ = -1;
    State state_ = State::Held;
    std::string reason_;
};

} // namespace engine
