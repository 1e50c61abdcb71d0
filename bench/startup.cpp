// startup: launch to the first frame, against the trivial SDL program (first_frame). Each run
// starts a fresh process and times from spawning it to the line it writes when its first frame has
// been drawn and presented ("first frame" on stderr); the game and the trivial program take turns,
// so both see the same load. Modes: the window (needs DISPLAY, e.g. a running Xvfb: the server's
// own start is not counted), and headless, where the first drawn frame is a screenshot (both
// programs draw, read back and write one PNG). Also the headless start that draws nothing, as tests
// and replays run it, from spawn to exit, against SDL's offscreen video with a window and no
// renderer. Peak resident memory of every run comes from wait4.
// The game runs on its second launch (a save exists), with sound as it finds it.
// Usage: startup GAME FIRST_FRAME [--runs N] [--modes window,headless,nodraw].
#include "Spread.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Launch {
    double firstFrameMs = -1.0; // spawn to the marker line; negative when none came
    double exitMs = 0.0;        // spawn to exit
    double peakRssMb = 0.0;
    int status = -1;
};

// Runs the command with stderr on a pipe, timing the marker line and the exit.
Launch launch(const std::vector<std::string>& args, const char* marker) {
    Launch result;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return result;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, pipeFds[1], STDERR_FILENO);
    std::vector<std::string> owned = args;
    std::vector<char*> argv;
    for (std::string& a : owned) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return result;
    }
    std::string seen;
    char chunk[4096];
    while (true) {
        pollfd p{pipeFds[0], POLLIN, 0};
        if (::poll(&p, 1, 20000) <= 0) {
            break;
        }
        const ssize_t n = ::read(pipeFds[0], chunk, sizeof chunk);
        if (n <= 0) {
            break;
        }
        if (result.firstFrameMs < 0.0) {
            seen.append(chunk, static_cast<std::size_t>(n));
            if (marker != nullptr && seen.find(marker) != std::string::npos) {
                result.firstFrameMs =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            }
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    result.exitMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    result.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

struct Pair {
    std::string name;
    std::vector<std::string> game;
    std::vector<std::string> bare;
    const char* marker; // null: time to exit
};

struct Figures {
    Spread time;
    Spread rss;
    int failures = 0;
};

void record(Figures& f, const Launch& l, bool toExit) {
    const double ms = toExit ? l.exitMs : l.firstFrameMs;
    if (l.status != 0 || ms < 0.0) {
        f.failures += 1;
        return;
    }
    f.time.add(ms);
    f.rss.add(l.peakRssMb);
}

void runPair(const Pair& pair, int runs) {
    Figures game;
    Figures bare;
    const bool toExit = pair.marker == nullptr;
    // One of each first, not counted: page cache, shader cache and the save are warm afterwards.
    launch(pair.bare, pair.marker);
    launch(pair.game, pair.marker);
    for (int i = 0; i < runs; ++i) {
        const Launch b = launch(pair.bare, pair.marker);
        const Launch g = launch(pair.game, pair.marker);
        record(bare, b, toExit);
        record(game, g, toExit);
        std::printf("  run %d: game %.1f ms %.1f MB, trivial %.1f ms %.1f MB\n", i + 1,
                    toExit ? g.exitMs : g.firstFrameMs, g.peakRssMb,
                    toExit ? b.exitMs : b.firstFrameMs, b.peakRssMb);
    }
    std::printf("%s: game %s; trivial %s; ratio of medians %.2f\n", pair.name.c_str(),
                game.time.describe("ms").c_str(), bare.time.describe("ms").c_str(),
                bare.time.median() > 0 ? game.time.median() / bare.time.median() : 0.0);
    std::printf("%s: peak RSS game %s; trivial %s\n", pair.name.c_str(),
                game.rss.describe("MB").c_str(), bare.rss.describe("MB").c_str());
    if (game.failures + bare.failures > 0) {
        std::printf("%s: %d game and %d trivial runs failed or wrote no first-frame line\n",
                    pair.name.c_str(), game.failures, bare.failures);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: startup GAME FIRST_FRAME [--runs N] [--modes window,headless,nodraw]\n");
        return 2;
    }
    const std::string gameExe = fs::absolute(argv[1]).string();
    const std::string bareExe = fs::absolute(argv[2]).string();
    int runs = 7;
    std::string modes = "window,headless,nodraw";
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) {
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--modes") == 0) {
            modes = argv[i + 1];
        }
    }
    std::random_device seed;
    const fs::path work = fs::temp_directory_path() / ("zundra-startup-" + std::to_string(seed()));
    fs::create_directories(work);
    const std::string data = (work / "data").string();
    const std::string shot = (work / "shot.png").string();

    std::vector<Pair> pairs;
    if (modes.find("window") != std::string::npos) {
        if (std::getenv("DISPLAY") == nullptr) {
            std::printf("window: skipped, no DISPLAY\n");
        } else {
            // The first frame comes long before the run is over.
            pairs.push_back(
                {"window 450x800",
                 {gameExe, "--window", "450x800", "--seconds", "0.2", "--log", "--data-dir", data},
                 {bareExe, "--window", "450x800"},
                 "first frame"});
        }
    }
    if (modes.find("headless") != std::string::npos) {
        pairs.push_back({"headless 640x1136, first frame saved",
                         {gameExe, "--headless", "--seconds", "0", "--screenshot", shot, "--log",
                          "--data-dir", data},
                         {bareExe, "--headless", "--save", shot},
                         "first frame"});
    }
    if (modes.find("nodraw") != std::string::npos) {
        pairs.push_back({"headless, no frame drawn (launch to exit)",
                         {gameExe, "--headless", "--seconds", "0", "--data-dir", data},
                         {bareExe, "--headless", "--no-draw"},
                         nullptr});
    }
    for (const Pair& pair : pairs) {
        runPair(pair, runs);
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}
