// GameProcess: the real game executable started as a child process, its standard output and
// error written to files, so that everything it printed before a kill can be read afterwards.
// Also a saved-data reader that opens save.db as the next launch would. Test support, POSIX.
#pragma once

#include "data/DataManager.h"
#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/sqlite/KeyValueStore.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

class GameProcess {
public:
    // Starts `program args...` with standard output and error going to the two files.
    GameProcess(const std::vector<std::string>& command, const std::filesystem::path& out,
                const std::filesystem::path& err) {
        std::vector<std::string> args = command;
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameProcess() {
        if (pid_ > 0) {
            kill();
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return pid_ > 0; }

    // Kills it without warning; true when it was still running (it had not ended by itself).
    bool kill() {
        int status = 0;
        const bool running = waitpid(pid_, &status, WNOHANG) == 0;
        if (running) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
        return running;
    }

    // Waits for its end; the exit status, or -1 when a signal ended it.
    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
};

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The complete lines of a text (a line cut short by a kill is left out).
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

// What the next launch finds in a data folder's save.db.
struct LoadedSave {
    bool writable = false; // the store has the file behind it
    int failedChecks = 0;  // values whose check value did not pass
    std::int32_t starBalance = 0;
    std::int32_t gamesPlayed = 0;
    std::int32_t bestScore = 0;
};

inline LoadedSave loadSave(const std::filesystem::path& saveFile) {
    LoadedSave loaded;
    const auto sink =
        engine::Log::addSink([&loaded](engine::LogLevel, std::string_view, std::string_view line) {
            loaded.failedChecks += line.find("HASHCHECK: FAIL") != std::string_view::npos ? 1 : 0;
        });
    auto store = engine::sqlite::KeyValueStore::open(saveFile);
    loaded.writable = store->isPersistent();
    engine::KeyValueStore::install(std::move(store));
    DataManager* data = DataManager::getInstance();
    data->loadData();
    loaded.starBalance = data->starBalance;
    loaded.gamesPlayed = data->gamesPlayed;
    loaded.bestScore = data->bestScore;
    engine::KeyValueStore::install(nullptr);
    engine::Log::removeSink(sink);
    return loaded;
}
