/*
 * Reads and appends files through POSIX calls, accepting regular files only. Both operations open
 * the path first and then check the type on the open descriptor, so the file checked is the file
 * used even if the path changes meanwhile. Failures are described in the caller's error string;
 * when reading, an empty result with an empty error means that the file does not exist.
 */
#include "engine/base/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Closes the descriptor it holds.
class Descriptor {
public:
    // Also takes the -1 of a failed open, which the destructor then does not close.
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string systemError() {
    return std::strerror(errno);
}

bool isRegular(int fd, std::string& error) {
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        error = systemError();
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
        return false;
    }
    return true;
}

} // namespace

RegularFile::Kind RegularFile::kindOf(const std::filesystem::path& path) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link is Other even when it points to a regular
    // file.
    if (lstat(path.c_str(), &info) != 0) {
        return errno == ENOENT ? Kind::Missing : Kind::Other;
    }
    return S_ISREG(info.st_mode) ? Kind::Regular : Kind::Other;
}

std::optional<std::string> RegularFile::read(const std::filesystem::path& path,
                                             std::size_t maxBytes, std::string& error) {
    error.clear();
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; the type check then
    // refuses the pipe.
    const Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno != ENOENT) {
            error = systemError();
        }
        return std::nullopt;
    }
    if (!isRegular(file.get(), error)) {
        return std::nullopt;
    }
    std::string text;
    char buffer[16384];
    while (true) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        // A signal interrupted the read before any data came, so it is tried again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = systemError();
            return std::nullopt;
        }
        if (got == 0) {
            return text;
        }
        // Checked before appending, so a file of exactly maxBytes is accepted and the text never
        // grows past the limit.
        if (text.size() + static_cast<std::size_t>(got) > maxBytes) {
            error = "longer than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

bool RegularFile::append(const std::filesystem::path& path, std::string_view text,
                         std::string& error) {
    // O_NOFOLLOW makes the open fail on a symbolic link, and O_APPEND puts each write at the
    // current end. An empty text still creates the file.
    const Descriptor file(open(
        path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    if (file.get() < 0) {
        error = errno == ELOOP ? "a symbolic link" : systemError();
        return false;
    }
    if (!isRegular(file.get(), error)) {
        return false;
    }
    // Remembers the length so that a failed append can be cut back to it.
    const off_t before = lseek(file.get(), 0, SEEK_END);
    while (!text.empty()) {
        const ssize_t put = write(file.get(), text.data(), text.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            error = systemError();
            // A full disk would leave half a line; the file keeps whole lines only.
            if (before >= 0 && ftruncate(file.get(), before) != 0) {
                error += " (and the half-written text stays)";
            }
            return false;
        }
        // One write may take only part of the text, so the loop goes on with the rest.
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

} // namespace engine
