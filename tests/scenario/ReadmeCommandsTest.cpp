// Every zundra command in the README's code blocks, run as written: the built program in place of
// build/<preset>/zundra, files of the repository (the tour script) found where the README says,
// in a folder of its own that is also its home. Each must end with status 0 within a minute and
// do what its options promise: --runs N prints N run lines, --screenshot and the input script's
// screenshot and dump commands leave their files, --help prints the usage.
#include "GameProcess.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace scenario {
namespace {

#ifdef ZUNDRA_EXE

namespace fs = std::filesystem;

constexpr int kTimeLimitSeconds = 60;

const fs::path& repositoryRoot() {
    static const fs::path root = fs::path(ZUNDRA_ASSET_DIR).parent_path();
    return root;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;) {
        out.push_back(word);
    }
    return out;
}

// The zundra commands of the fenced code blocks, each as its words after the program, shell
// comments left out.
std::vector<std::vector<std::string>> readmeCommands() {
    std::ifstream in(repositoryRoot() / "README.md");
    std::vector<std::vector<std::string>> commands;
    bool inBlock = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("```")) {
            inBlock = !inBlock;
            continue;
        }
        if (!inBlock) {
            continue;
        }
        if (const std::size_t comment = line.find(" #"); comment != std::string::npos) {
            line.resize(comment);
        }
        std::vector<std::string> command = words(line);
        if (!command.empty() && command[0].starts_with("build/") &&
            command[0].ends_with("/zundra")) {
            command.erase(command.begin());
            commands.push_back(command);
        }
    }
    return commands;
}

std::string valueOf(const std::vector<std::string>& args, const std::string& option) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == option) {
            return args[i + 1];
        }
    }
    return {};
}

bool has(const std::vector<std::string>& args, const std::string& option) {
    return std::find(args.begin(), args.end(), option) != args.end();
}

// The files an input script's screenshot and dump commands write.
std::vector<std::string> scriptOutputs(const fs::path& script) {
    std::ifstream in(script);
    std::vector<std::string> files;
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        const std::vector<std::string> w = words(line);
        if (w.size() == 3 && (w[1] == "screenshot" || w[1] == "dump")) {
            files.push_back(w[2]);
        }
    }
    return files;
}

std::string describe(const std::vector<std::string>& args) {
    std::string text = "zundra";
    for (const std::string& arg : args) {
        text += " " + arg;
    }
    return text;
}

TEST(ReadmeCommands, EveryZundraCommandFinishesAndDoesWhatItSays) {
    const std::vector<std::vector<std::string>> commands = readmeCommands();
    ASSERT_GE(commands.size(), 3u) << "the README's zundra commands were not found";
    bool scriptRan = false;
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(describe(args));
        TempDir folder;
        const fs::path here = folder.path();
        std::vector<std::string> command = {ZUNDRA_EXE};
        for (const std::string& arg : args) {
            const bool repositoryFile = !arg.starts_with("-") && fs::exists(repositoryRoot() / arg);
            command.push_back(repositoryFile ? (repositoryRoot() / arg).string() : arg);
        }
        ChildOptions options{folder.file("out.txt"), folder.file("err.txt")};
        options.environment = {"HOME=" + here.string(), "XDG_DATA_HOME=" + folder.file("data")};
        options.workingDir = here;
        const ProgramResult ran =
            runProgram(command, options, std::chrono::seconds(kTimeLimitSeconds));
        const int status = ran.status;
        const std::string& out = ran.out;
        const std::string& err = ran.err;
        ASSERT_FALSE(ran.timedOut) << "did not finish within " << kTimeLimitSeconds << " s";
        EXPECT_EQ(status, 0) << err;

        if (const std::string runs = valueOf(args, "--runs"); !runs.empty()) {
            int reported = 0;
            std::istringstream lines(out);
            for (std::string line; std::getline(lines, line);) {
                reported += line.starts_with("{\"run\":") ? 1 : 0;
            }
            EXPECT_EQ(reported, std::stoi(runs));
        }
        if (const std::string shot = valueOf(args, "--screenshot"); !shot.empty()) {
            EXPECT_TRUE(readFileText(folder.file(shot)).starts_with("\x89PNG")) << shot;
        }
        if (const std::string script = valueOf(args, "--input"); !script.empty()) {
            scriptRan = true;
            const std::vector<std::string> outputs = scriptOutputs(repositoryRoot() / script);
            EXPECT_FALSE(outputs.empty());
            for (const std::string& output : outputs) {
                EXPECT_TRUE(fs::exists(folder.file(output))) << output;
            }
        }
        if (has(args, "--help")) {
            EXPECT_NE(out.find("Usage: zundra"), std::string::npos);
        }
    }
    EXPECT_TRUE(scriptRan) << "no README command plays an input script of the repository";
}

#else

TEST(ReadmeCommands, NeedsTheExecutable) {
    GTEST_SKIP() << "the zundra executable is not part of this build";
}

#endif

} // namespace
} // namespace scenario
