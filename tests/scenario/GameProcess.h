// GameProcess: runs the zundra executable headless with arguments, an input script and a data
// folder of the test's own, and gives back its exit status, standard output and log.
#pragma once

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace scenario {

struct ProcessResult {
    int status = -1;
    std::string out;
    std::string log;

    // The lines of standard output that start with the prefix (the built-in player's reports
    // share it with the video networks' own lines).
    std::vector<std::string> outLines(const std::string& prefix) const {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with(prefix)) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

inline ProcessResult runGame(const std::vector<std::string>& args, const TempDir& folder) {
    std::vector<std::string> command = {ZUNDRA_EXE, "--headless", "--log", "--data-dir",
                                        folder.file("data")};
    command.insert(command.end(), args.begin(), args.end());
    const ProgramResult ran =
        runProgram(command, {folder.file("stdout.txt"), folder.file("stderr.txt")});
    return {ran.status, ran.out, ran.err};
}

inline std::string writeScript(const TempDir& folder, const std::string& name,
                               const std::string& lines) {
    const std::string path = folder.file(name);
    std::ofstream(path) << lines;
    return path;
}

} // namespace scenario
