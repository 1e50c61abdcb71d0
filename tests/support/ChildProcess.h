// ChildProcess: a program that a test starts, from an argument vector (posix_spawnp: the program
// is looked up on PATH, and no shell ever reads the arguments). Standard input reads /dev/null;
// standard output and error go to files (one file for both when the paths are the same, /dev/null
// when empty); the environment is this process's with the test's NAME=value entries added or put
// in place of the same names; it runs in a folder of the test's choice, else in the test's own.
// The status of an ended program is its exit status, or 128 + the signal that ended it. A program
// still running when the object goes is killed and reaped, so no test leaves one behind.
// runProgram() runs a program to its end within a time limit and gives back what it wrote.
// Test support, POSIX.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

// Where a child's output goes and what it finds in its environment.
struct ChildOptions {
    std::filesystem::path out{}; // empty: /dev/null
    std::filesystem::path err{}; // empty: /dev/null; the same as `out`: one file for both
    bool append = false;         // add to the files instead of writing them afresh
    std::vector<std::string> environment{}; // NAME=value
    std::filesystem::path workingDir{};     // empty: this process's
};

class ChildProcess {
public:
    using Options = ChildOptions;
    // The status of a program that could not be started.
    static constexpr int kNotStarted = -1;

    explicit ChildProcess(std::vector<std::string> args, Options options = {})
        : options_(std::move(options)) {
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> env = environment(options_.environment);
        std::vector<char*> envp;
        for (std::string& entry : env) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        const int writeFlags = O_WRONLY | O_CREAT | (options_.append ? O_APPEND : O_TRUNC);
        const std::string out = options_.out.empty() ? "/dev/null" : options_.out.string();
        const std::string err = options_.err.empty() ? "/dev/null" : options_.err.string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!options_.workingDir.empty()) {
            posix_spawn_file_actions_addchdir_np(&actions, options_.workingDir.c_str());
        }
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), writeFlags, 0644);
        if (!options_.err.empty() && options_.err == options_.out) {
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        } else {
            posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), writeFlags, 0644);
        }
        if (args.empty() ||
            posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProcess() { kill(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const Options& options() const { return options_; }

    // True while the program runs; an ended one is reaped here.
    bool running() {
        if (!started() || status_) {
            return false;
        }
        int raw = 0;
        if (::waitpid(pid_, &raw, WNOHANG) != pid_) {
            return true;
        }
        status_ = statusOf(raw);
        return false;
    }

    // Waits for the end: the status, or kNotStarted.
    int wait() {
        if (started() && !status_) {
            int raw = 0;
            ::waitpid(pid_, &raw, 0);
            status_ = statusOf(raw);
        }
        return status_.value_or(kNotStarted);
    }

    // Waits at most `limit`: the status, or nothing while the program still runs (it runs on).
    std::optional<int> waitFor(std::chrono::duration<double> limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (running()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return started() ? status_ : std::optional<int>(kNotStarted);
    }

    // Sends the signal while the program runs; true when it still ran. After SIGKILL it is reaped.
    bool kill(int signal = SIGKILL) {
        if (!running()) {
            return false;
        }
        ::kill(pid_, signal);
        if (signal == SIGKILL) {
            wait();
        }
        return true;
    }

    // The first line of standard output that holds `text`, once the program has written it; nothing
    // when the program ends or `limit` passes first.
    std::optional<std::string> waitForOutputLine(const std::string& text,
                                                 std::chrono::duration<double> limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (true) {
            std::ifstream in(options_.out);
            for (std::string line; std::getline(in, line);) {
                if (line.find(text) != std::string::npos && !in.eof()) {
                    return line;
                }
            }
            if (!running() || std::chrono::steady_clock::now() >= deadline) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    static int statusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

    // This process's environment with the extra entries over it.
    static std::vector<std::string> environment(const std::vector<std::string>& extra) {
        std::vector<std::string> env = extra;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string inherited = *entry;
            const std::string name = inherited.substr(0, inherited.find('=') + 1);
            bool replaced = false;
            for (const std::string& own : extra) {
                replaced = replaced || own.starts_with(name);
            }
            if (!replaced) {
                env.push_back(inherited);
            }
        }
        return env;
    }

    Options options_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

inline std::string readFileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The complete lines of a text (the last one, cut short by a kill, is left out).
inline std::vector<std::string> completeLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

struct ProgramResult {
    int status = ChildProcess::kNotStarted; // exit status; 128 + signal when killed
    bool timedOut = false;                  // killed at the time limit
    std::string out;
    std::string err;
};

// Within the test timeouts, so a program that hangs is killed by its test, never left behind.
inline constexpr std::chrono::seconds kProgramTimeLimit{110};

// Runs the program to its end, killed after `limit`; what it wrote is read back from the files.
inline ProgramResult runProgram(std::vector<std::string> args, ChildProcess::Options options,
                                std::chrono::duration<double> limit = kProgramTimeLimit) {
    ChildProcess child(std::move(args), std::move(options));
    ProgramResult result;
    if (!child.started()) {
        return result;
    }
    const std::optional<int> status = child.waitFor(limit);
    result.timedOut = !status;
    result.status = status ? *status : (child.kill(), child.wait());
    if (!child.options().out.empty()) {
        result.out = readFileText(child.options().out);
    }
    if (!child.options().err.empty() && child.options().err != child.options().out) {
        result.err = readFileText(child.options().err);
    }
    return result;
}
