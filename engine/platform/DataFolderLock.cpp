#include "engine/platform/DataFolderLock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace engine {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
#ifndef __EMSCRIPTEN__
    const std::filesystem::path file = folder / kFileName;
    // Never a FIFO or a link: opening must not block, nor create a file elsewhere.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    fd_ = open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
    if (fd_ < 0) {
        // A read-only folder that was locked before still has the file; a read lock works there.
        fd_ = open(file.c_str(), O_RDONLY | kFlags);
    }
    if (fd_ < 0) {
        unavailable(std::strerror(errno));
        return;
    }
    struct stat info {};
    if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        unavailable(std::string(kFileName) + " is not a regular file");
        return;
    }
    // A moment's lock by some other program (a backup, a test's probe) is not a second game.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (true) {
        if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            return;
        }
        const int error = errno;
        if (error == EWOULDBLOCK && std::chrono::steady_clock::now() >= deadline) {
            state_ = State::HeldElsewhere;
            return;
        }
        if (error != EWOULDBLOCK && error != EINTR) {
            unavailable(std::strerror(error));
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
#else
    static_cast<void>(folder);
#endif
}

void DataFolderLock::unavailable(const std::string& why) {
    state_ = State::Unavailable;
    reason_ = why;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

} // namespace engine
