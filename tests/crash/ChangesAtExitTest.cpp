// Changes that could not be written while the game ran are tried again at exit, waiting a little
// for a lock to go; when they still cannot be written the game says so on standard error and a
// headless run exits non-zero. Never a word-less loss.
#ifdef ZUNDRA_EXE

#include "ScriptCase.h"

namespace {

// Another program holds the save's write lock from before the game starts until $out/release
// appears (and half a second more), then lets go.
constexpr const char* kHoldLock =
    "sqlite3 \"$data/save.db\" \"BEGIN IMMEDIATE\" \".shell touch '$out/locked'; "
    "while [ ! -e '$out/release' ]; do sleep 0.02; done; sleep 0.5\" \"COMMIT\" &\n"
    "until [ -e \"$out/locked\" ]; do sleep 0.02; done\n";
constexpr const char* kRelease = "touch \"$out/release\"\nwait\n";

class ChangesAtExit : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ChangesAtExit, AreSavedOrTheLossIsSaidAndTheStatusShowsIt) {
    if (!checkScriptCase(GetParam())) {
        GTEST_SKIP() << "no private mount namespace can be made here";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangesAtExit,
    ::testing::Values(
        // Released half a second after the game ends: its last save waits and gets through.
        ScriptCase{"LockReleasedJustAfterTheEnd",
                   "",
                   kSeedRun + std::string(kHoldLock) + playRunsUntilRun(2, 2) + kRelease,
                   2,
                   0,
                   3,
                   {2, 2},
                   {"cannot write"}},
        // Held far longer than the game waits: the loss is said, and the status shows it.
        ScriptCase{"LockHeldPastTheEnd",
                   "",
                   kSeedRun + std::string(kHoldLock) + playRuns(2) + "sleep 2.5\n" + kRelease,
                   2,
                   1,
                   1,
                   {2, 2},
                   {"cannot write", "cannot write"}},
        ScriptCase{"ReadOnlyFile",
                   "4m",
                   kSeedRun +
                       std::string("mount --bind \"$data/save.db\" \"$data/save.db\"\n"
                                   "mount -o remount,bind,ro \"$data/save.db\"\n") +
                       playRuns(2) + "umount \"$data/save.db\"\n",
                   2,
                   1,
                   1,
                   {2, 2},
                   {"cannot write"}},
        ScriptCase{"FailingTrigger",
                   "",
                   kSeedRun +
                       std::string("sqlite3 \"$data/save.db\" \"CREATE TRIGGER refuse BEFORE "
                                   "UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'refused'); END\"\n") +
                       playRuns(2),
                   2,
                   1,
                   1,
                   {2, 2},
                   {"cannot write", "cannot write"}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace

#endif
