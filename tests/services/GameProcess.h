// GameProcess: runs the game's executable headless in a fresh data folder and keeps what it
// wrote: standard output, the log (standard error with --log), save.db and the analytics file.
#pragma once

#include "engine/store/KeyValueStore.h"
#include "engine/store/sqlite/KeyValueStore.h"
#include "support/ChildProcess.h"
#include "support/Json.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class GameProcess {
public:
    const std::filesystem::path& dir() const { return dir_.path(); }

    // Runs the game with these options after the fixed ones; the input script, when given, is
    // written beside the data. Returns the exit status, or -1 when it could not run.
    int run(std::vector<std::string> options, const std::string& script = {}) {
        std::vector<std::string> args = {ZUNDRA_EXE, "--headless", "--log", "--data-dir",
                                         dir().string()};
        if (!script.empty()) {
            std::ofstream(dir() / "input.txt") << script;
            args.push_back("--input");
            args.push_back((dir() / "input.txt").string());
        }
        args.insert(args.end(), options.begin(), options.end());
        return runProgram(args, {dir() / "stdout.txt", dir() / "log.txt"}).status;
    }

    std::string file(const std::string& name) const { return readFileText(dir() / name); }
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
        engine::KeyValueStore::install(engine::sqlite::KeyValueStore::open(dir() / "save.db"));
        return engine::KeyValueStore::getInstance();
    }

private:
    TempDir dir_;
};
