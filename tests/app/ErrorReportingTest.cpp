// What a player sees on standard error when something goes wrong, without --log: every failure
// says so in one short line that starts with "zundra: ", and the exit status tells the kind.
// The real executable runs each case in a fresh folder.
#ifdef ZUNDRA_EXE

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct ErrorCase {
    const char* name;
    // Arguments after the headless run's own; "@" stands for the case's folder.
    std::vector<std::string> args;
    // 1 when the work itself failed, 2 when the command line or the input script was wrong.
    int status;
    const char* said; // the start of the one line on standard error, after "zundra: "
};

// GoogleTest finds this by argument-dependent lookup and shows the name in place of the struct's
// bytes.
void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.name;
}

class ErrorReporting : public ::testing::TestWithParam<ErrorCase> {
protected:
    std::string inFolder(const std::string& arg) const {
        std::string text = arg;
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
            text.replace(at, 1, dir_.path().string());
            // Goes on after the inserted path, so an '@' in the folder's own name is not expanded
            // again, which would never end.
            at += dir_.path().string().size();
        }
        return text;
    }

    // Lays out what the cases point at. not-a-folder is a plain file, so no folder can be made
    // below it. long-word.txt holds a single word of 1 << 22 = 4194304 letters, far more than a
    // message may quote.
    void SetUp() override {
        std::ofstream(dir_.path() / "not-a-folder") << "x\n";
        std::ofstream(dir_.path() / "secret.txt") << "hunter2:correct-horse-battery-staple\n";
        std::ofstream(dir_.path() / "long-word.txt")
            << "1 key " << std::string(1 << 22, 'k') << "\n";
        // The program reads this script itself and knows nothing of '@', so the paths are expanded
        // before writing. Both commands, at 0.5 and 0.6 seconds, come due within the run's 1
        // second.
        std::ofstream(dir_.path() / "unwritable.txt")
            << inFolder("0.5 dump @/missing/dump.json\n0.6 screenshot @/missing/shot.png\n");
    }

    TempDir dir_;
};

TEST_P(ErrorReporting, EveryFailureIsOneShortLineOnStandardError) {
    const ErrorCase& c = GetParam();
    std::vector<std::string> command = {ZUNDRA_EXE, "--headless", "--seconds", "1"};
    for (const std::string& arg : c.args) {
        command.push_back(inFolder(arg));
    }
    // Cases without a data folder of their own get one inside the temporary folder; the case that
    // tests --data-dir keeps its bad one.
    if (std::find(c.args.begin(), c.args.end(), "--data-dir") == c.args.end()) {
        command.insert(command.end(), {"--data-dir", dir_.file("data")});
    }
    const ProgramResult ran =
        runProgram(command, {dir_.path() / "out.txt", dir_.path() / "err.txt"});
    // Tells a program that could not be launched from one that ran and failed.
    ASSERT_NE(ran.status, ChildProcess::kNotStarted);
    EXPECT_EQ(ran.status, c.status);
    const std::string& err = ran.err;
    const std::vector<std::string> lines = completeLines(err);
    ASSERT_FALSE(lines.empty()) << "nothing was said";
    // Only the first line is compared, and only its start; rfind with position 0 matches nowhere
    // else. Further lines may follow, as when both script commands fail, but must keep the same
    // prefix and length limit.
    EXPECT_EQ(lines.front().rfind("zundra: " + inFolder(c.said), 0), 0u) << err;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.rfind("zundra: ", 0), 0u) << line;
        EXPECT_LT(line.size(), 200u) << line.substr(0, 200);
    }
    // secret.txt is quoted up to its 20th character, which stops one letter short of this text, so
    // finding it means more of the file was shown.
    EXPECT_EQ(err.find("correct-horse"), std::string::npos) << err;
}

// The last argument names each test after its case, so case names must be unique and made of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorReporting,
    ::testing::Values(ErrorCase{"ScreenshotAtExit",
                                {"--screenshot", "@/missing/shot.png"},
                                1,
                                "cannot write @/missing/shot.png"},
                      ErrorCase{"StatsAtExit",
                                {"--stats", "@/missing/stats.json"},
                                1,
                                "cannot write the stats file @/missing/stats.json"},
                      ErrorCase{"ScriptDumpAndScreenshot",
                                {"--input", "@/unwritable.txt"},
                                1,
                                "cannot write the scene dump @/missing/dump.json"},
                      ErrorCase{"DataFolderThatCannotBeMade",
                                {"--data-dir", "@/not-a-folder/data"},
                                1,
                                "cannot create the data folder @/not-a-folder/data"},
                      ErrorCase{"FrameTooShortForTimeToAdvance",
                                {"--fixed-dt", "1e-17"},
                                2,
                                "--fixed-dt needs seconds from 0.0001 to 1, not '1e-17'"},
                      ErrorCase{"ScriptWithAHugeWord",
                                {"--input", "@/long-word.txt"},
                                2,
                                "@/long-word.txt line 1: unknown key 'kkkkkkkkkkkkkkkkkkkk'..."},
                      ErrorCase{"FileThatIsNoScript",
                                {"--input", "@/secret.txt"},
                                2,
                                "@/secret.txt line 1: bad time 'hunter2:correct-hors'..."},
                      ErrorCase{"MissingScript",
                                {"--input", "@/none.txt"},
                                2,
                                "cannot read input script @/none.txt"},
                      ErrorCase{"UnknownOption", {"--speed", "2"}, 2, "unknown option '--speed'"}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace

#endif
