#include "engine/platform/DataFolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
    int rc = 0;
    do {
        rc = flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    held_ = rc == 0 || errno != EWOULDBLOCK;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

} // namespace engine
