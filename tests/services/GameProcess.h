// GameProcess: runs the game's executable headless in a fresh data folder and keeps what it
// wrote: standard output, the log (standard error with --log), save.db and the analytics file.
#pragma once

#include "engine/store/KeyValueStore.h"
#include "engine/store/sqlite/KeyValueStore.h"
#include "support/Json.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class GameProcess {
public:
    GameProcess() {
        char pattern[] = "/tmp/zundra-services-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) {
            dir_ = pattern;
        }
    }
    ~GameProcess() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    const std::filesystem::path& dir() const { return dir_; }

    // Runs the game with these options after the fixed ones; the input script, when given, is
    // written beside the data. Returns the exit status, or -1 when it could not run.
    int run(std::vector<std::string> options, const std::string& script = {}) {
        std::vector<std::string> args = {ZUNDRA_EXE, "--headless", "--log", "--data-dir",
                                         dir_.string()};
        if (!script.empty()) {
            std::ofstream(dir_ / "input.txt") << script;
            args.push_back("--input");
            args.push_back((dir_ / "input.txt").string());
        }
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        const std::string out = (dir_ / "stdout.txt").string();
        const std::string err = (dir_ / "log.txt").string();
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (spawned != 0) {
            return -1;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string file(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<std::string> lines(const std::string& name) const {
        std::vector<std::string> result;
        std::istringstream in(file(name));
        for (std::string line; std::getline(in, line);) {
            result.push_back(line);
        }
        return result;
    }
    std::string stdoutText() const { return file("stdout.txt"); }
    std::vector<std::string> logLines() const { return lines("log.txt"); }
    Json dump(const std::string& name) const { return Json::parse(file(name)); }

    // save.db as the next launch would open it; the store stays installed until the next call.
    engine::KeyValueStore& save() {
        engine::KeyValueStore::install(engine::sqlite::KeyValueStore::open(dir_ / "save.db"));
        return engine::KeyValueStore::getInstance();
    }

private:
    std::filesystem::path dir_;
};
