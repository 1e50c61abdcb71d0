// GameProcess: the real game executable started as a child process, its standard output and
// error written to files, so that everything it printed before a kill can be read afterwards.
// Also a saved-data reader that opens save.db as the next launch would. Test support, POSIX.
#pragma once

#include "data/DataManager.h"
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

// What the next launch finds in a data folder's save.db, read field by field: a field counts as
// stored when its value or its check is in the file (a first launch is killed before its first
// save leaves none), and a stored field must pass its check.
struct LoadedSave {
    bool writable = false; // the store has the file behind it
    int storedFields = 0;
    int failedChecks = 0; // stored fields whose check value does not pass
    std::int32_t starBalance = 0;
    std::int32_t gamesPlayed = 0;
    std::int32_t bestScore = 0;
};

inline LoadedSave loadSave(const std::filesystem::path& saveFile) {
    struct Field {
        std::string valueKey;
        std::string checkKey;
        std::uint32_t salt;
        std::int32_t* into;
    };
    LoadedSave loaded;
    std::int32_t ignored = 0;
    std::vector<Field> fields = {
        {"dat2001", "dat2004", DataManager::kStarBalanceSalt, &loaded.starBalance},
        {"dat2002", "dat2005", DataManager::kGamesPlayedSalt, &loaded.gamesPlayed},
        {"dat2011", "dat2006", DataManager::kBestScoreSalt, &loaded.bestScore},
        {"dat2008", "dat2009", DataManager::kSelectedSkinSalt, &ignored},
    };
    for (int i = 0; i < DataManager::kSkinCount; ++i) {
        fields.push_back({DataManager::skinValueKey(i), DataManager::skinCheckKey(i),
                          DataManager::skinSalt(i), &ignored});
    }
    const auto store = engine::sqlite::KeyValueStore::open(saveFile);
    loaded.writable = store->isPersistent();
    const auto present = [&store](const std::string& key) {
        return store->getInteger(key, 0) == store->getInteger(key, 1);
    };
    for (const Field& field : fields) {
        if (!present(field.valueKey) && !present(field.checkKey)) {
            continue;
        }
        loaded.storedFields += 1;
        const std::int32_t value = store->getInteger(field.valueKey, 0);
        const std::int32_t check = store->getInteger(field.checkKey, 0);
        loaded.failedChecks += DataManager::checkHash(value, check, field.salt) ? 0 : 1;
        *field.into = value;
    }
    return loaded;
}
