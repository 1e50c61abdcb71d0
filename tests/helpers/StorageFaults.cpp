// StorageFaults: faults of the storage under the real game, put in by LD_PRELOAD for the saved-data
// tests, where a test cannot make the file system itself fail:
//   ZUNDRA_FAIL_WAL_READS=N   the first N reads of a file whose name ends in "-wal" fail with EIO
//                             (-1: every read), as a failing disk or a file held by another
//                             program does;
//   ZUNDRA_FAIL_FLOCK=ERRNO   flock fails with that error number, as on a file system without
//                             advisory locks.
// Linux and glibc; depends on libdl only.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

long environmentNumber(const char* name) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::strtol(text, nullptr, 10) : 0;
}

bool isJournal(int fd) {
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    return length >= 4 && std::memcmp(path + length - 4, "-wal", 4) == 0;
}

// Only the frame thread reads the save, so the count needs no lock.
bool failsThisRead(int fd) {
    static const long limit = environmentNumber("ZUNDRA_FAIL_WAL_READS");
    static long failed = 0;
    if (limit == 0 || (limit > 0 && failed >= limit) || !isJournal(fd)) {
        return false;
    }
    ++failed;
    return true;
}

template <typename Function> Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
    static const auto next = real<ssize_t (*)(int, void*, size_t, off_t)>("pread64");
    if (failsThisRead(fd)) {
        errno = EIO;
        return -1;
    }
    return next(fd, buffer, count, offset);
}

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    return pread64(fd, buffer, count, offset);
}

extern "C" int flock(int fd, int operation) {
    static const auto next = real<int (*)(int, int)>("flock");
    static const long error = environmentNumber("ZUNDRA_FAIL_FLOCK");
    if (error > 0) {
        errno = static_cast<int>(error);
        return -1;
    }
    return next(fd, operation);
}
