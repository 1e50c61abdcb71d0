// Another program holding the save's lock when the game starts: the game waits for it (a
// bounded while), and when the lock outlasts that wait it plays on with the saved values and
// saves as soon as the lock goes. A lock never makes the game read-only for good.
#ifdef ZUNDRA_EXE

#include "ScriptCase.h"

namespace {

// Holds the file with the given statement, once the game's seed run has made it, for as long as
// `wait` (a shell command) takes.
std::string holdWhile(const char* begin, const std::string& wait) {
    return std::string("sqlite3 \"$data/save.db\" \"") + begin +
           "\" \".shell touch '$out/locked'; " + wait +
           "\" \"COMMIT\" &\n"
           "until [ -e \"$out/locked\" ]; do sleep 0.02; done\n";
}

// Until the game has given up waiting at start and said so, however slowly it started.
const std::string kUntilTheGameGivesUp =
    "until grep -q 'for now' '$out/err.txt' 2>/dev/null; do sleep 0.02; done";

constexpr const char* kRollbackJournal =
    "sqlite3 \"$data/save.db\" \"PRAGMA journal_mode=DELETE\" >/dev/null\n";

class StartupLock : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(StartupLock, IsWaitedForAndNeverEndsSaving) {
    if (!checkScriptCase(GetParam())) {
        GTEST_SKIP() << "no private mount namespace can be made here";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupLock,
    ::testing::Values(
        // The whole file locked (rollback journal): not even its values can be read meanwhile.
        ScriptCase{"RollbackJournalLockedForAMoment",
                   "",
                   kSeedRun + std::string(kRollbackJournal) +
                       holdWhile("BEGIN EXCLUSIVE", "sleep 0.6") + playRuns(3) + "wait\n",
                   3,
                   0,
                   4,
                   {0, 0},
                   {}},
        // Longer than the game waits at start: it plays on with the values as they are, and
        // the saves retried meanwhile get through once the lock goes (right after that).
        ScriptCase{"RollbackJournalLockedLongerThanTheStartWaits",
                   "",
                   kSeedRun + std::string(kRollbackJournal) +
                       holdWhile("BEGIN EXCLUSIVE", kUntilTheGameGivesUp) + playRuns(3) + "wait\n",
                   3,
                   0,
                   4,
                   {0, 3},
                   {"cannot write"}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace

#endif
