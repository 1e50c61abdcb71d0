// What a newcomer types that used to trip them, through the real executable: the skill after a
// space as every other value, -h, and the built-in player at skill 1 with --runs, which never
// loses: the game says so at once, on standard error, in one line.
#ifdef ZUNDRA_EXE

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct TrapCase {
    const char* name;
    std::vector<std::string> args; // after the program; "@" stands for a data folder
    const char* out;               // what standard output holds
    int runLines;
};

void PrintTo(const TrapCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandLineTraps : public ::testing::TestWithParam<TrapCase> {};

TEST_P(CommandLineTraps, TheGameDoesWhatWasMeant) {
    const TrapCase& c = GetParam();
    TempDir dir;
    std::vector<std::string> command = {ZUNDRA_EXE};
    for (const std::string& arg : c.args) {
        command.push_back(arg == "@" ? dir.file("data") : arg);
    }
    const ProgramResult ran = runProgram(command, {dir.file("out.txt"), dir.file("err.txt")});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_NE(ran.out.find(c.out), std::string::npos) << ran.out;
    int runs = 0;
    for (const std::string& line : completeLines(ran.out)) {
        runs += line.starts_with("{\"run\":") ? 1 : 0;
    }
    EXPECT_EQ(runs, c.runLines);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTraps,
                         ::testing::Values(TrapCase{"SkillAfterASpace",
                                                    {"--headless", "--seed", "1", "--autoplay",
                                                     "0.9", "--runs", "2", "--data-dir", "@"},
                                                    "{\"run\":2,",
                                                    2},
                                           TrapCase{
                                               "ShortHelp", {"-h"}, "Usage: zundra [options]", 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(CommandLineTraps, APerfectPlayersRunsThatNeverEndAreSaidAtOnce) {
    TempDir dir;
    ChildProcess game({ZUNDRA_EXE, "--headless", "--seed", "1", "--autoplay", "--runs", "3",
                       "--data-dir", dir.file("data")},
                      {dir.file("out.txt"), dir.file("err.txt")});
    ASSERT_TRUE(game.started());
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (game.running() && readFileText(dir.file("err.txt")).empty() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    game.kill();
    const std::vector<std::string> lines = completeLines(readFileText(dir.file("err.txt")));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "zundra: at skill 1 the built-in player never loses, so --runs alone "
                        "would not end: stopping after an hour of game time (--seconds sets "
                        "another end)");
}

} // namespace

#endif
