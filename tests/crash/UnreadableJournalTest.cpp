// A game killed mid-play leaves its last saves in save.db-wal, not yet copied into save.db. When
// the next launch cannot read that journal at first (a failing disk, another program holding the
// file exclusively), the values of save.db alone are older than the saves: the game waits a
// bounded while for the journal, and when it still cannot read it, shows those older values but
// never saves them over the journal's. Either way, no save of the killed game is lost.
#ifdef ZUNDRA_EXE

#include "ScriptCase.h"

#include <gtest/gtest.h>

namespace {

struct JournalCase {
    const char* name;
    std::string launch; // runs the next game with `play`
    bool saves;
    std::vector<std::string> said;
};

void PrintTo(const JournalCase& c, std::ostream* out) {
    *out << c.name;
}

std::string withFailedReads(const char* count) {
    return std::string("export LD_PRELOAD='") + ZUNDRA_STORAGE_FAULTS +
           "' ZUNDRA_FAIL_WAL_READS=" + count +
           " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"\n"
           "play --autoplay=0.3 --runs 2 --seed 1700000200\n"
           "unset LD_PRELOAD\n";
}

class UnreadableJournal : public ::testing::TestWithParam<JournalCase> {};

TEST_P(UnreadableJournal, NeverLetsTheFileAloneReplaceTheSavesOfAKilledGame) {
    const JournalCase& c = GetParam();
    GameScript script;
    ASSERT_TRUE(
        script.run(kSeedRun + std::string(kKilledMidPlay) + c.launch +
                   "mkdir \"$out/after\"\n"
                   "cp \"$data\"/save.db \"$out/after/\"\n"
                   "[ -f \"$data/save.db-wal\" ] && cp \"$data/save.db-wal\" \"$out/after/\"\n"
                   "exit 0\n"));
    ASSERT_EQ(script.scriptStatus(), 0) << script.scriptErrors();
    EXPECT_EQ(script.gameStatus(), c.saves ? 0 : 1) << script.errors();
    const auto lines = script.errorLines();
    EXPECT_EQ(lines.size(), c.said.size()) << script.errors();
    for (std::size_t i = 0; i < std::min(lines.size(), c.said.size()); ++i) {
        EXPECT_EQ(lines[i].rfind("zundra: " + c.said[i], 0), 0u) << lines[i];
    }
    expectSaveHolds(script, script.out() / "before" / "save.db", script.out() / "after" / "save.db",
                    c.saves);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableJournal,
    ::testing::Values(
        JournalCase{"FirstReadsFail", withFailedReads("20"), true, {}},
        JournalCase{"EveryReadFails", withFailedReads("-1"), false, {"cannot read"}},
        // Another program opens the save exclusively for longer than the game waits, and lets
        // go (taking the journal in) while the game plays on.
        JournalCase{
            "HeldExclusivelyLongerThanTheGameWaits",
            "sqlite3 \"$data/save.db\" \"PRAGMA locking_mode=EXCLUSIVE\" \"BEGIN EXCLUSIVE\" "
            "\".shell touch '$out/held'; until grep -q zundra: '$out/err.txt'; do sleep 0.02; "
            "done; "
            "sleep 0.3\" \"COMMIT\" &\n"
            "until [ -e \"$out/held\" ]; do sleep 0.01; done\n"
            "play --autoplay=0.3 --runs 200 --seed 1700000200\n"
            "wait\n",
            false,
            {"cannot read"}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace

#endif
