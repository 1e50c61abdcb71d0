// A data folder whose lock cannot be held (".lock" is no regular file, or the file system refuses
// advisory locks): the game cannot keep another one off its save, so it says so in one line,
// plays without saving and a headless run exits 1. Two games at once on such a folder then both
// leave the save as it was, rather than each writing over the other's progress.
#ifdef ZUNDRA_EXE

#include "ScriptCase.h"

namespace {

// Two games at once on the folder: one in the background, then the case's own `play`; the
// background one must have said the same and ended the same way (the script fails if not).
constexpr const char* kTwoGames =
    "timeout -k 2 30 \"$game\" --headless --videos none --autoplay=0.3 --runs 6 --seed 1700000003 "
    "--data-dir \"$data\" >\"$out/other-out.txt\" 2>\"$out/other-err.txt\" &\n"
    "other=$!\n"
    "play --autoplay=0.3 --runs 6 --seed 1700000004\n"
    "wait $other; [ $? -eq 1 ] || exit 3\n"
    "grep -q '^zundra: cannot lock the data folder' \"$out/other-err.txt\" || exit 4\n";

std::string withFaults(const char* settings) {
    return std::string("export LD_PRELOAD='") + ZUNDRA_STORAGE_FAULTS + "' " + settings +
           " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"\n";
}

class UnlockableFolder : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(UnlockableFolder, TwoGamesBothPlayWithoutSavingAndSaySo) {
    if (!checkScriptCase(GetParam())) {
        GTEST_SKIP() << "no private mount namespace can be made here";
    }
}

ScriptCase twoGames(const char* name, const std::string& lockWithout) {
    return ScriptCase{name, "",     kSeedRun + lockWithout + kTwoGames, 6, 1,
                      1,    {6, 6}, {"cannot lock the data folder"}};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnlockableFolder,
    ::testing::Values(twoGames("LockIsAFifo", "rm \"$data/.lock\"; mkfifo \"$data/.lock\"\n"),
                      twoGames("LockIsAFolder", "rm \"$data/.lock\"; mkdir \"$data/.lock\"\n"),
                      twoGames("LockIsALink",
                               "rm \"$data/.lock\"; ln -s \"$out/elsewhere\" \"$data/.lock\"\n"),
                      // ENOLCK: a network file system without a lock manager.
                      twoGames("FileSystemRefusesLocks", withFaults("ZUNDRA_FAIL_FLOCK=37"))),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace

#endif
