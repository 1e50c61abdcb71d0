// The game on a small disk, and on one that fills up: every save that fits on the disk is
// written (the WAL never outgrows one save), saving comes back as soon as space is freed, and
// when it cannot, the game says so once, plays to its normal end and exits non-zero, leaving the
// last complete save as it was. Each case runs on a tmpfs of its own in a private mount
// namespace; where none can be made the cases are skipped.
#ifdef ZUNDRA_EXE

#include "ScriptCase.h"

namespace {

// Fills what is left of the disk.
constexpr const char* kFill = "dd if=/dev/zero of=\"$data/filler\" bs=4k 2>/dev/null\n";

class LowDisk : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(LowDisk, EverySaveThatFitsIsWrittenAndTheRestIsSaidOnce) {
    if (!checkScriptCase(GetParam())) {
        GTEST_SKIP() << "no private mount namespace can be made here";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LowDisk,
    ::testing::Values(
        // The WAL grew until the disk was full, and nothing was saved after that.
        ScriptCase{"OneMegabyte", "1m", kSeedRun + playRuns(300), 300, 0, 301, {0, 0}, {}},
        // The WAL's index, the WAL and the file need most of it; the analytics log fills the
        // rest, and saves go on in the space the WAL already has.
        ScriptCase{"SixtyFourKilobytes",
                   "64k",
                   kSeedRun + playRuns(300),
                   300,
                   0,
                   301,
                   {0, 0},
                   {"cannot append to"}},
        // Full at launch; freed once the first run has ended (and failed to save).
        ScriptCase{"FullAtLaunchThenFreed",
                   "1m",
                   kSeedRun + std::string(kFill) + playRunsUntilRun(200, 1) +
                       "rm \"$data/filler\"\nwait\n",
                   200,
                   0,
                   201,
                   {1, 199},
                   {"cannot write"}},
        // Full for good: the save from before stays as it was, and the loss is said at exit.
        ScriptCase{"FullForGood",
                   "1m",
                   kSeedRun + std::string(kFill) + playRuns(2),
                   2,
                   1,
                   1,
                   {2, 2},
                   {"cannot write", "cannot write"}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace

#endif
