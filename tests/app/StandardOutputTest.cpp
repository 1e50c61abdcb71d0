// What the game writes to standard output, through the real executable, as --help, the README and
// the manual page say: with --autoplay one JSON line a finished run, starting with {"run":, and
// besides them only the video networks' own lines; grep '^{"run"' takes the run lines alone.
#ifdef ZUNDRA_EXE

#include "support/ChildProcess.h"
#include "support/Json.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

struct OutputCase {
    const char* name;
    std::vector<std::string> args;
    int runs;
};

void PrintTo(const OutputCase& c, std::ostream* out) {
    *out << c.name;
}

class StandardOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(StandardOutput, HoldsTheRunLinesAndTheVideoNetworksLinesAlone) {
    const OutputCase& c = GetParam();
    TempDir dir;
    std::vector<std::string> command = {ZUNDRA_EXE, "--headless", "--data-dir", dir.file("data")};
    command.insert(command.end(), c.args.begin(), c.args.end());
    const ProgramResult ran = runProgram(command, {dir.file("out.txt"), dir.file("err.txt")});
    ASSERT_EQ(ran.status, 0) << ran.err;
    const std::regex network(
        R"(on(Vungle|AdColony|Chartboost)[A-Za-z]*(: .*)?|reward:-?\d+|error: -?\d+)");
    int runs = 0;
    for (const std::string& line : completeLines(ran.out)) {
        if (!line.starts_with("{\"run\":")) {
            EXPECT_TRUE(std::regex_match(line, network)) << "neither a run nor a network: " << line;
            continue;
        }
        runs += 1;
        const Json run = Json::parse(line);
        EXPECT_EQ(run["run"].integer(), runs) << line;
        for (const char* field : {"score", "level", "platforms", "stars"}) {
            EXPECT_EQ(run[field].type, Json::Type::Number) << field << " in " << line;
        }
        const std::string& end = run["end"].str();
        EXPECT_TRUE(end == "wrong-color" || end == "miss") << line;
    }
    EXPECT_EQ(runs, c.runs);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StandardOutput,
    ::testing::Values(
        OutputCase{"EveryNetworkReady", {"--seed", "1", "--autoplay=0.9", "--runs", "3"}, 3},
        OutputCase{"NoVideos",
                   {"--seed", "2", "--autoplay", "0.97", "--runs", "4", "--videos", "none"},
                   4},
        OutputCase{"OneNetwork",
                   {"--seed", "3", "--autoplay=0.95", "--runs", "2", "--videos", "chartboost"},
                   2}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace

#endif
