// A save.db put back in the data folder while the journal of a killed game still lies beside it:
// restored from a backup, brought back from a copy on another computer that played on, or
// another computer's save altogether. The journal is not the file's own and would write the
// killed game's pages over it; the game sets it aside (kept, never deleted), says so in one line
// and goes on with the file's own progress.
#ifdef ZUNDRA_EXE

#include "ScriptCase.h"

#include <gtest/gtest.h>

namespace {

struct RestoreCase {
    const char* name;
    // Shell lines: leaves in $out/restored/save.db the file to put back, and kills a game on
    // $data with kKilledMidPlay.
    std::string story;
};

void PrintTo(const RestoreCase& c, std::ostream* out) {
    *out << c.name;
}

class RestoredSave : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestoredSave, KeepsItsOwnProgressAndSetsTheOldJournalAside) {
    GameScript script;
    ASSERT_TRUE(script.run(kSeedRun + GetParam().story +
                           "cp \"$out/restored/save.db\" \"$data/save.db\"\n"
                           "play --autoplay=0.3 --runs 1 --seed 1700000400\n"
                           "ls \"$data\" >\"$out/listing\"\n"
                           "cp \"$data/save.db\" \"$out/\"\n"));
    ASSERT_EQ(script.scriptStatus(), 0) << script.scriptErrors();
    EXPECT_EQ(script.gameStatus(), 0) << script.errors();
    const auto lines = script.errorLines();
    EXPECT_EQ(lines.size(), 1u) << script.errors();
    EXPECT_NE(script.errors().find("zundra: save.db-wal is not save.db's own journal"),
              std::string::npos);
    EXPECT_NE(readFileText(script.out() / "listing").find("save.db-wal.foreign-"),
              std::string::npos)
        << "the journal is kept aside";

    expectSaveHolds(script, script.out() / "restored" / "save.db", script.out() / "save.db", true);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestoredSave,
    ::testing::Values(
        // Backed up, played on, then killed: the backup is older than the game that left the
        // journal.
        RestoreCase{"BackupOlderThanTheJournal",
                    "mkdir \"$out/restored\"; cp \"$data/save.db\" \"$out/restored/\"\n" +
                        playRuns(3) + kKilledMidPlay},
        // Copied with its journal to another computer, played on there, and brought back.
        RestoreCase{"CopyThatPlayedOnElsewhere",
                    std::string(kKilledMidPlay) +
                        "cp -r \"$data\" \"$out/restored\"\n"
                        "\"$game\" --headless --videos none --autoplay=0.3 --runs 3 --seed "
                        "1700000401 --data-dir \"$out/restored\" >/dev/null 2>&1\n"},
        RestoreCase{"AnotherComputersSave",
                    std::string(kKilledMidPlay) +
                        "\"$game\" --headless --videos none --autoplay=0.3 --runs 4 --seed "
                        "1700000402 --data-dir \"$out/restored\" >/dev/null 2>&1\n"}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace

#endif
