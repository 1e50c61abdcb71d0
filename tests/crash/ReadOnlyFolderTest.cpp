// A data folder that cannot be written, holding a good save: the game shows the saved progress
// and plays on without saving, says so once, and a headless run that changed anything exits
// non-zero. The folder is a tmpfs remounted read-only in a private mount namespace (permissions
// do not bind the superuser that CI runs as).
#ifdef ZUNDRA_EXE

#include "ScriptCase.h"

namespace {

constexpr const char* kGoodSave =
    "play --autoplay=0.9 --runs 3 --seed 1700000000\n"
    "mkdir -p \"$out/before\"; cp \"$data/save.db\" \"$out/before/\"\n";
constexpr const char* kReadOnly = "mount -o remount,ro \"$data\"\n";

TEST(ReadOnlyFolder, ShowsTheSavedProgress) {
    GameScript script("4m");
    if (!script.run(std::string(kGoodSave) + kReadOnly +
                    "printf '2.5 dump %s\\n' \"$out/dump.json\" >\"$out/script.txt\"\n"
                    "play --seconds 3 --input \"$out/script.txt\"\n")) {
        GTEST_SKIP() << "no private mount namespace can be made here";
    }
    ASSERT_EQ(script.scriptStatus(), 0) << script.scriptErrors();
    const LoadedSave before = loadSave(script.out() / "before" / "save.db");
    ASSERT_GT(before.bestScore, 0);
    EXPECT_EQ(script.gameStatus(), 0) << "nothing changed, so nothing was lost";
    ASSERT_EQ(script.errorLines().size(), 1u) << script.errors();
    EXPECT_EQ(script.errorLines().front().rfind("zundra: cannot write in the data folder", 0), 0u);
    char best[16];
    std::snprintf(best, sizeof best, "%02d", before.bestScore);
    EXPECT_NE(readFileText(script.out() / "dump.json").find(std::string("hiscore\\n") + best),
              std::string::npos)
        << "the start screen shows the saved best score " << best;
}

class ReadOnlyFolderPlay : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ReadOnlyFolderPlay, PlaysOnWithoutSavingAndSaysSoOnce) {
    if (!checkScriptCase(GetParam())) {
        GTEST_SKIP() << "no private mount namespace can be made here";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOnlyFolderPlay,
    ::testing::Values(ScriptCase{"RunsAreNotSaved",
                                 "4m",
                                 kSeedRun + std::string(kReadOnly) + playRuns(2),
                                 2,
                                 1,
                                 1,
                                 {2, 2},
                                 {"cannot write in the data folder"}},
                      // Nothing to show and nowhere to move it aside: defaults, and the file
                      // stays as it was.
                      ScriptCase{"DamagedSave",
                                 "4m",
                                 "head -c 8192 /dev/urandom >\"$data/save.db\"\n"
                                 "cp \"$data/save.db\" \"$out/damaged\"\n" +
                                     std::string(kReadOnly) + playRuns(1) +
                                     "cmp -s \"$data/save.db\" \"$out/damaged\" || exit 3\n",
                                 1,
                                 1,
                                 -1,
                                 {1, 1},
                                 {"cannot write in the data folder", "cannot read"}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace

#endif
