// GameScript: a test stage written as a short shell script that plays the real game on a data
// folder of its own, with whatever else the stage needs around it (a disk that fills up, another
// program holding the save's lock, a second game). The script sees $data (the data folder: a
// fresh tmpfs of the given size in a private mount namespace, or a plain folder), $out (a folder
// for what it leaves to read: out.txt, err.txt and status.txt of its last `play`, copies of the
// save) and $game; `play ARGS` runs the game headless on $data with ARGS, for at most 30 s (124:
// the limit ended it). The whole script runs under a time limit too, so nothing that hangs can
// stop the suite.
// Mounting needs root or a user namespace; where neither works, run() says so and the test
// skips. Test support, POSIX (sh, timeout and unshare from util-linux, sqlite3 for locks).
#pragma once

#include "LoadedSave.h"
#include "RunReports.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

class GameScript {
public:
    // Exit status of a script that could not mount its file system.
    static constexpr int kCannotMount = 77;
    static constexpr int kDefaultTimeLimitSeconds = 60;

    // `tmpfsSize` like "2m" or "64k"; empty: $data is a plain folder.
    explicit GameScript(std::string tmpfsSize = "") : tmpfsSize_(std::move(tmpfsSize)) {
        std::filesystem::create_directories(data());
        std::filesystem::create_directories(out());
    }

    void setTimeLimit(int seconds) { timeLimitSeconds_ = seconds; }

    // Runs the script; false when the file system could not be mounted (nothing ran).
    bool run(const std::string& script) {
        std::string prelude = "data=\"$1\"; out=\"$2\"; game=\"$3\"\n"
                              "play() {\n"
                              "  timeout -k 2 30 \"$game\" --headless --videos none "
                              "--data-dir \"$data\" \"$@\" >\"$out/out.txt\" 2>\"$out/err.txt\"\n"
                              "  status=$?; echo $status >\"$out/status.txt\"; return 0\n"
                              "}\n";
        if (!tmpfsSize_.empty()) {
            prelude += "mount -t tmpfs -o size=" + tmpfsSize_ + " tmpfs \"$data\" || exit 77\n";
        }
        std::vector<std::vector<std::string>> ways;
        if (tmpfsSize_.empty()) {
            ways.push_back({});
        } else {
            if (geteuid() == 0) {
                ways.push_back({"unshare", "--mount", "--propagation", "private"});
            }
            ways.push_back({"unshare", "--user", "--map-root-user", "--mount"});
        }
        for (const std::vector<std::string>& way : ways) {
            std::vector<std::string> command = {"timeout", "--kill-after=5",
                                                std::to_string(timeLimitSeconds_)};
            command.insert(command.end(), way.begin(), way.end());
            for (const std::string& arg :
                 {std::string("sh"), std::string("-c"), prelude + script, std::string("sh"),
                  data().string(), out().string(), std::string(ZUNDRA_EXE)}) {
                command.push_back(arg);
            }
            ChildProcess shell(command,
                               {dir_.path() / "shell-out.txt", dir_.path() / "shell-err.txt"});
            if (!shell.started()) {
                continue;
            }
            status_ = shell.wait();
            if (!tmpfsSize_.empty() && (status_ == kCannotMount || status_ == 1)) {
                // unshare itself fails with 1 where namespaces are not allowed.
                if (readFileText(dir_.path() / "shell-err.txt").find("unshare") !=
                        std::string::npos ||
                    status_ == kCannotMount) {
                    continue;
                }
            }
            return true;
        }
        return false;
    }

    // The script's own exit status (124 or 137: the time limit ended it).
    int scriptStatus() const { return status_; }
    std::string scriptErrors() const { return readFileText(dir_.path() / "shell-err.txt"); }

    const std::filesystem::path& folder() const { return dir_.path(); }
    std::filesystem::path data() const { return dir_.path() / "data"; }
    std::filesystem::path out() const { return dir_.path() / "out"; }

    // What the last `play` left.
    int gameStatus() const { return std::atoi(readFileText(out() / "status.txt").c_str()); }
    std::string errors() const { return readFileText(out() / "err.txt"); }
    std::vector<std::string> errorLines() const { return completeLines(errors()); }
    RunReports runs() const { return readRunReports(out() / "out.txt"); }

private:
    std::string tmpfsSize_;
    int timeLimitSeconds_ = kDefaultTimeLimitSeconds;
    TempDir dir_;
    int status_ = -1;
};
