#include "engine/platform/UrlOpener.h"

#include "engine/base/Log.h"

#include <cctype>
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

constexpr std::size_t kMaxUrlLength = 8192;

struct OpenerProgram {
    std::mutex mutex;
    std::string name = "xdg-open";
};

OpenerProgram& openerProgram() {
    static OpenerProgram program;
    return program;
}

bool startsWithIgnoringCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool isHostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.';
}

// host[:port], where host is a name or a bracketed IPv6 address. No user info: "a@b" hides the
// real host from the reader.
bool isValidAuthority(std::string_view authority) {
    std::string_view host = authority;
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos || close < 2) {
            return false;
        }
        for (char c : authority.substr(1, close - 1)) {
            if (std::isxdigit(static_cast<unsigned char>(c)) == 0 && c != ':' && c != '.') {
                return false;
            }
        }
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') {
            return false;
        }
        port = rest.empty() ? rest : rest.substr(1);
        if (!rest.empty() && port.empty()) {
            return false;
        }
        host = {};
    } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (port.empty()) {
            return false;
        }
    }
    if (authority.front() != '[') {
        if (host.empty() || host.front() == '.' || host.front() == '-') {
            return false;
        }
        for (char c : host) {
            if (!isHostChar(c)) {
                return false;
            }
        }
    }
    if (port.size() > 5) {
        return false;
    }
    for (char c : port) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

void reapInBackground(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

bool UrlOpener::isAllowedUrl(std::string_view url) {
    if (url.size() > kMaxUrlLength) {
        return false;
    }
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            return false;
        }
    }
    std::string_view rest;
    if (startsWithIgnoringCase(url, "https://")) {
        rest = url.substr(8);
    } else if (startsWithIgnoringCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    return !authority.empty() && isValidAuthority(authority);
}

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
        for (char c : url.substr(0, 200)) {
            const auto byte = static_cast<unsigned char>(c);
            shown += (byte < 0x20 || byte == 0x7F) ? '?' : c;
        }
        Log::error("platform", "refused to open an address that is not http or https: " + shown);
        return false;
    }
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
    const int result = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        Log::error("platform",
                   "cannot start " + program + " for " + address + ": " + std::strerror(result));
        return false;
    }
    reapInBackground(pid);
    Log::info("platform", "opening " + address + " with " + program);
    return true;
}

} // namespace engine
