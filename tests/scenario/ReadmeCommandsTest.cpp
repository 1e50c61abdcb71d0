// The README's commands, in its order, on a clean clone of the repository (the working tree's
// changes to tracked files included), as a newcomer types them from its top folder. A step that
// builds (scripts/test, scripts/play, cmake --build --preset P, ...) is not run again: this
// test's own build stands in for the folder it makes, and every later build/P/... command must
// come after a step that makes build/P. The game's commands run through the shell, as typed: each
// ends with status 0 and does what its options promise (--runs N: N run lines, --screenshot and
// the input script's screenshots and dumps: their files, --help: the usage), none touches the
// newcomer's own save, and the clone is as clean after them as before (what they leave is
// ignored by git). A server command on SQLite is started on a free port until it listens.
#include "GameProcess.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace scenario {
namespace {

#ifdef ZUNDRA_EXE

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kTimeLimit = 60s;

const fs::path& sourceRoot() {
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

// The lines of the README's shell blocks, in order, shell comments left out.
std::vector<std::string> readmeCommands(const fs::path& readme) {
    std::ifstream in(readme);
    std::vector<std::string> commands;
    bool inShell = false;
    bool inBlock = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("```")) {
            inShell = !inBlock && line == "```sh";
            inBlock = !inBlock;
            continue;
        }
        if (const std::size_t comment = line.find(" #"); comment != std::string::npos) {
            line.resize(comment);
        }
        if (inShell && !words(line).empty()) {
            commands.push_back(line);
        }
    }
    return commands;
}

// The build folders (presets) a step makes.
std::set<std::string> builtBy(const std::string& command) {
    static const std::vector<std::pair<std::regex, std::string>> kSteps = {
        {std::regex(R"(^scripts/test\b)"), "dev"},
        {std::regex(R"(^scripts/play\b)"), "release"},
        {std::regex(R"(^scripts/package\b)"), "package"},
        {std::regex(R"(^scripts/(build|serve|test)-web\b)"), "web"},
    };
    std::set<std::string> built;
    for (const auto& [step, preset] : kSteps) {
        if (std::regex_search(command, step)) {
            built.insert(preset);
        }
    }
    const std::regex byHand(R"(cmake --build --preset ([a-z]+))");
    for (std::sregex_iterator it(command.begin(), command.end(), byHand), end; it != end; ++it) {
        built.insert((*it)[1].str());
    }
    return built;
}

std::string valueOf(const std::vector<std::string>& args, const std::string& option) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == option) {
            return args[i + 1];
        }
    }
    return {};
}

// The files an input script's screenshot and dump commands write.
std::vector<std::string> scriptOutputs(const fs::path& script) {
    std::ifstream in(script);
    std::vector<std::string> files;
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> w = words(line.substr(0, line.find('#')));
        if (w.size() == 3 && (w[1] == "screenshot" || w[1] == "dump")) {
            files.push_back(w[2]);
        }
    }
    return files;
}

int runLines(const std::string& out) {
    int lines = 0;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        lines += line.starts_with("{\"run\":") ? 1 : 0;
    }
    return lines;
}

class ReadmeCommands : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(sourceRoot() / ".git")) {
            GTEST_SKIP() << "the sources are no git clone here";
        }
        // The working tree as a commit, so that the clone has what is being changed too.
        const ProgramResult stash = git({"-C", sourceRoot().string(), "stash", "create"});
        const ProgramResult cloned =
            git({"clone", "--quiet", sourceRoot().string(), clone().string()});
        ASSERT_EQ(cloned.status, 0) << cloned.err;
        const std::string commit = words(stash.out).empty() ? "HEAD" : words(stash.out)[0];
        ASSERT_EQ(git({"-C", clone().string(), "checkout", "--quiet", commit}).status, 0);
        fs::create_directories(clone() / "build");
        fs::create_directories(home());
    }

    ProgramResult git(std::vector<std::string> args) const {
        args.insert(args.begin(), "git");
        return runProgram(args, {folder_.file("git-out.txt"), folder_.file("git-err.txt")});
    }

    fs::path clone() const { return folder_.path() / "clone"; }
    fs::path home() const { return folder_.path() / "home"; }

    ChildOptions inClone(const std::string& name) const {
        ChildOptions options{folder_.file(name + "-out.txt"), folder_.file(name + "-err.txt")};
        options.environment = {"HOME=" + home().string(), "XDG_DATA_HOME=" + folder_.file("xdg")};
        options.workingDir = clone();
        return options;
    }

    // The build/P/zundra commands: through the shell, as typed.
    void runGame(const std::string& line, const std::vector<std::string>& args) const {
        const ProgramResult ran = runProgram({"/bin/sh", "-c", line}, inClone("game"), kTimeLimit);
        ASSERT_FALSE(ran.timedOut) << "did not finish within a minute";
        EXPECT_EQ(ran.status, 0) << ran.err;
        if (const std::string runs = valueOf(args, "--runs"); !runs.empty()) {
            EXPECT_EQ(runLines(ran.out), std::stoi(runs)) << ran.out;
        }
        if (const std::string shot = valueOf(args, "--screenshot"); !shot.empty()) {
            EXPECT_TRUE(readFileText(clone() / shot).starts_with("\x89PNG")) << shot;
        }
        if (const std::string script = valueOf(args, "--input"); !script.empty()) {
            const std::vector<std::string> outputs = scriptOutputs(clone() / script);
            EXPECT_FALSE(outputs.empty());
            for (const std::string& output : outputs) {
                EXPECT_TRUE(fs::exists(clone() / output)) << output;
            }
        }
        if (std::find(args.begin(), args.end(), "--help") != args.end()) {
            EXPECT_NE(ran.out.find("Usage: zundra"), std::string::npos);
        }
    }

    // A build/P/zundra-server command on SQLite, on a free port: it must come to listen.
    void runServer(std::vector<std::string> args) const {
        for (std::size_t i = 0; i + 1 < args.size(); ++i) {
            if (args[i] == "--listen") {
                args[i + 1] = "127.0.0.1:0";
            }
        }
        const ChildOptions options = inClone("server");
        ChildProcess server(args, options);
        ASSERT_TRUE(server.started());
        const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
        while (readFileText(options.out).find("listening on") == std::string::npos &&
               server.running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_NE(readFileText(options.out).find("listening on"), std::string::npos)
            << readFileText(options.err);
        server.kill(SIGTERM);
        EXPECT_TRUE(server.waitFor(kTimeLimit).has_value());
    }

    TempDir folder_;
};

TEST_F(ReadmeCommands, RunInOrderOnACleanCloneEachAfterTheStepThatBuildsIt) {
    const std::vector<std::string> commands = readmeCommands(clone() / "README.md");
    ASSERT_GE(commands.size(), 5u) << "the README's commands were not found";
    const fs::path build = fs::path(ZUNDRA_EXE).parent_path();
    std::set<std::string> built;
    int games = 0;
    bool script = false;
    for (const std::string& line : commands) {
        SCOPED_TRACE(line);
        for (const std::string& preset : builtBy(line)) {
            // This test's build stands in for the folder the step makes.
            if (built.insert(preset).second && !fs::exists(clone() / "build" / preset)) {
                fs::create_directory_symlink(build, clone() / "build" / preset);
            }
        }
        const std::vector<std::string> args = words(line);
        const std::smatch program = [&args] {
            std::smatch m;
            std::regex_match(args[0], m, std::regex(R"(build/([a-z]+)/(zundra|zundra-server))"));
            return m;
        }();
        if (program.empty()) {
            continue;
        }
        ASSERT_TRUE(built.contains(program[1].str()))
            << args[0] << " comes before any step that builds build/" << program[1].str();
        if (program[2] == "zundra") {
            games += 1;
            script = script || !valueOf(args, "--input").empty();
            runGame(line, args);
        } else if (valueOf(args, "--store").starts_with("sqlite:")) {
            runServer(args);
        }
    }
    EXPECT_GE(games, 4);
    EXPECT_TRUE(script) << "no README command plays an input script of the repository";
    EXPECT_FALSE(fs::exists(folder_.file("xdg") + "/zundra")) << "a demo touched the own save";
    EXPECT_FALSE(fs::exists(home() / ".local" / "share" / "zundra"));
    const ProgramResult status = git({"-C", clone().string(), "status", "--porcelain"});
    EXPECT_EQ(status.out, "") << "the README's commands leave files git does not ignore";
}

#else

TEST(ReadmeCommands, NeedsTheExecutable) {
    GTEST_SKIP() << "the zundra executable is not part of this build";
}

#endif

} // namespace
} // namespace scenario
