#include "engine/platform/DataFolderLock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace engine {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kFileName;
    // Never a FIFO or a link: opening must not block, nor create a file elsewhere.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    fd_ = open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
    if (fd_ < 0) {
        // A read-only folder that was locked before still has the file; a read lock works there.
        fd_ = open(file.c_str(), O_RDONLY | kFlags);
    }
    struct stat info {};
    if (fd_ >= 0 && (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
        close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) {
        return;
    }
    // A moment's lock by some other program (a backup, a test's probe) is not a second game.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (true) {
        if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return; // no advisory locks here: nobody else can hold one either
        }
        if (errno == EWOULDBLOCK && std::chrono::steady_clock::now() >= deadline) {
            held_ = false;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

} // namespace engine
