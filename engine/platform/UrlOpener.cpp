/*
 * Opens a web address by starting a helper program with the address as its argument. openUrl()
 * checks the address, copies the program name under its lock, spawns the helper and leaves waiting
 * for it to a background thread.
 */
#include "engine/platform/UrlOpener.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace engine {
namespace {

struct OpenerProgram {
    std::mutex mutex;
    std::string name = "xdg-open";
};

// The static is built on first use, which C++ makes thread-safe.
OpenerProgram& openerProgram() {
    static OpenerProgram program;
    return program;
}

// An exited child stays a zombie until waited for. The detached thread does that without blocking
// the caller and retries when a signal interrupts it.
void reapInBackground(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

void UrlOpener::setProgram(std::string program) {
    OpenerProgram& p = openerProgram();
    const std::lock_guard lock(p.mutex);
    p.name = std::move(program);
}

std::string UrlOpener::getProgram() {
    OpenerProgram& p = openerProgram();
    const std::lock_guard lock(p.mutex);
    return p.name;
}

bool UrlOpener::openUrl(std::string_view url) {
    if (!isAllowedUrl(url)) {
        // Control characters stay out of the log too.
        std::string shown;
        // Caps the logged text at 200 bytes.
        for (char c : url.substr(0, 200)) {
            const auto byte = static_cast<unsigned char>(c);
            shown += (byte < 0x20 || byte == 0x7F) ? '?' : c;
        }
        Log::error("platform", "refused to open an address that is not http or https: " + shown);
        return false;
    }
    // argv needs writable, null-terminated strings, which a string_view doesn't promise. No shell
    // is involved, so characters such as '&' reach the program unchanged.
    std::string program = getProgram();
    std::string address(url);
    char* argv[] = {program.data(), address.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Our standard output carries the game's own lines; the browser's chatter stays out of it.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Searches PATH for the program and returns the error number directly, so the message uses
    // `result`, not errno.
    const int result = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        Log::error("platform",
                   "cannot start " + program + " for " + address + ": " + std::strerror(result));
        return false;
    }
    reapInBackground(pid);
    Log::info("platform", "opening " + address + " with " + program);
    // True means the helper was started; its exit status is not examined.
    return true;
}

} // namespace engine
