// What lies under the names of the data folder's files must be a regular file: a FIFO there
// would hang the game before its first frame, and a link would send its writes out of the folder.
// Anything else is refused in one line and the game plays on (without saving, when it is the
// save); the link's target is never touched.
#ifdef ZUNDRA_EXE

#include "ScriptCase.h"

namespace {

// The link's target outside the folder must come through unchanged (the script fails if not).
constexpr const char* kTargetUntouched =
    "if [ \"$(cat \"$out/target\")\" != \"outside\" ]; then exit 3; fi\n";

class SpecialFiles : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(SpecialFiles, AreRefusedInOneLineAndNeverHangOrRedirectTheGame) {
    if (!checkScriptCase(GetParam())) {
        GTEST_SKIP() << "no private mount namespace can be made here";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialFiles,
    ::testing::Values(
        ScriptCase{"SaveIsAFifo",
                   "",
                   "mkfifo \"$data/save.db\"\n" + playRuns(1),
                   1,
                   1,
                   -1,
                   {1, 1},
                   {"cannot write"}},
        ScriptCase{"SaveIsALinkOutOfTheFolder",
                   "",
                   "echo outside >\"$out/target\"; ln -s \"$out/target\" \"$data/save.db\"\n" +
                       playRuns(1) + kTargetUntouched,
                   1,
                   1,
                   -1,
                   {1, 1},
                   {"cannot write"}},
        ScriptCase{"WalIsALinkOutOfTheFolder",
                   "",
                   kSeedRun +
                       std::string("echo outside >\"$out/target\"; "
                                   "ln -s \"$out/target\" \"$data/save.db-wal\"\n") +
                       playRuns(1) + kTargetUntouched,
                   1,
                   1,
                   -1,
                   {1, 1},
                   {"cannot write"}},
        ScriptCase{"KitConfigurationIsAFifo",
                   "",
                   "mkfifo \"$data/kit.conf\"\n" + playRuns(1),
                   1,
                   0,
                   1,
                   {0, 0},
                   {"kit configuration"}},
        ScriptCase{"KitConfigurationIsAFolder",
                   "",
                   "mkdir \"$data/kit.conf\"\n" + playRuns(1),
                   1,
                   0,
                   1,
                   {0, 0},
                   {"kit configuration"}},
        ScriptCase{"AnalyticsIsAFifo",
                   "",
                   "mkfifo \"$data/analytics.jsonl\"\n" + playRuns(1),
                   1,
                   0,
                   1,
                   {0, 0},
                   {"cannot append to"}},
        ScriptCase{"AnalyticsIsALinkOutOfTheFolder",
                   "",
                   "echo outside >\"$out/target\"; ln -s \"$out/target\" "
                   "\"$data/analytics.jsonl\"\n" +
                       playRuns(1) + kTargetUntouched,
                   1,
                   0,
                   1,
                   {0, 0},
                   {"cannot append to"}},
        ScriptCase{"LockIsAFifo",
                   "",
                   "mkfifo \"$data/.lock\"\n" + playRuns(1),
                   1,
                   1,
                   -1,
                   {1, 1},
                   {"cannot lock the data folder"}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace

#endif
