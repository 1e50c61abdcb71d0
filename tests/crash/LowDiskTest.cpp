// The game on a small disk, and on one that fills up: every save that fits on the disk is
// written (the WAL never outgrows one save), saving comes back as soon as space is freed, and
// when it cannot, the game says so once, plays to its normal end and exits non-zero, leaving the
// last complete save as it was. Each case runs on a tmpfs of its own in a private mount
// namespace; where none can be made the cases are skipped.
#ifdef ZUNDRA_EXE

#include "GameScript.h"

#include <gtest/gtest.h>

namespace {

// A first launch plays one run, so a real save exists before the disk fills.
constexpr const char* kSeed = "play --autoplay=0.3 --runs 1 --seed 1700000000\n";
// Fills what is left of the disk.
constexpr const char* kFill = "dd if=/dev/zero of=\"$data/filler\" bs=4k 2>/dev/null\n";
// The save as the game left it, read after the mount is gone.
constexpr const char* kCopySave = "cp \"$data\"/save.db* \"$out\"/\n";

struct LowDiskCase {
    const char* name;
    const char* size;
    std::string script; // after kSeed
    int runs;           // played after the seed
    int status;
    int gamesSaved; // games played that the save holds at the end, the seed's included
    std::pair<int, int> unsavedRuns; // at least, at most
    std::vector<std::string> said;   // the start of each line on standard error, in order
};

void PrintTo(const LowDiskCase& c, std::ostream* out) {
    *out << c.name;
}

std::string play(int runs) {
    return "play --autoplay=0.3 --runs " + std::to_string(runs) + " --seed 1700000001\n";
}

class LowDisk : public ::testing::TestWithParam<LowDiskCase> {};

TEST_P(LowDisk, EverySaveThatFitsIsWrittenAndTheRestIsSaidOnce) {
    const LowDiskCase& c = GetParam();
    GameScript script(c.size);
    if (!script.run(std::string(kSeed) + c.script + kCopySave)) {
        GTEST_SKIP() << "no private mount namespace can be made here";
    }
    ASSERT_EQ(script.scriptStatus(), 0) << script.scriptErrors();
    EXPECT_EQ(script.gameStatus(), c.status) << script.errors();
    EXPECT_EQ(script.runLines().size(), static_cast<std::size_t>(c.runs)) << script.errors();
    EXPECT_GE(script.unsavedRuns(), c.unsavedRuns.first);
    EXPECT_LE(script.unsavedRuns(), c.unsavedRuns.second);
    const auto lines = script.errorLines();
    ASSERT_EQ(lines.size(), c.said.size()) << script.errors();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind("zundra: " + c.said[i], 0), 0u) << lines[i];
    }
    const LoadedSave save = loadSave(script.out() / "save.db");
    EXPECT_EQ(save.failedChecks, 0) << "every save on disk is whole";
    EXPECT_EQ(save.gamesPlayed, c.gamesSaved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LowDisk,
    ::testing::Values(
        // The WAL grew until the disk was full, and nothing was saved after that.
        LowDiskCase{"OneMegabyte", "1m", play(300), 300, 0, 301, {0, 0}, {}},
        // The WAL's index, the WAL and the file need most of it; the analytics log fills the
        // rest, and saves go on in the space the WAL already has.
        LowDiskCase{
            "SixtyFourKilobytes", "64k", play(300), 300, 0, 301, {0, 0}, {"cannot append to"}},
        // Full at launch; freed once the first run has ended (and failed to save).
        LowDiskCase{"FullAtLaunchThenFreed",
                    "1m",
                    std::string(kFill) + "(" + play(200) +
                        ") &\n"
                        "until grep -q '\"run\":1,' \"$out/out.txt\" 2>/dev/null; do sleep 0.02; "
                        "done\n"
                        "rm \"$data/filler\"\nwait\n",
                    200,
                    0,
                    201,
                    {1, 199},
                    {"cannot write"}},
        // Full for good: the save from before stays as it was, and the loss is said at exit.
        LowDiskCase{"FullForGood",
                    "1m",
                    std::string(kFill) + play(2),
                    2,
                    1,
                    1,
                    {2, 2},
                    {"cannot write", "cannot write"}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace

#endif
