// GameProcess: runs the zundra executable headless with arguments, an input script and a data
// folder of the test's own, and gives back its exit status, standard output and log.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace scenario {

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zundra-scenario-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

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

inline std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The arguments are the test's own (numbers, options, paths in its temporary folder), so single
// quotes are enough to hand them to the shell.
inline ProcessResult runGame(const std::vector<std::string>& args, const TempFolder& folder) {
    std::string command = std::string("'") + ZUNDRA_EXE + "' --headless --log --data-dir '" +
                          folder.file("data") + "'";
    for (const std::string& arg : args) {
        command += " '" + arg + "'";
    }
    const std::string outFile = folder.file("stdout.txt");
    const std::string logFile = folder.file("stderr.txt");
    command += " >'" + outFile + "' 2>'" + logFile + "'";
    ProcessResult result;
    const int raw = std::system(command.c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = readAll(outFile);
    result.log = readAll(logFile);
    return result;
}

inline std::string writeScript(const TempFolder& folder, const std::string& name,
                               const std::string& lines) {
    const std::string path = folder.file(name);
    std::ofstream(path) << lines;
    return path;
}

} // namespace scenario
