// One game per data folder: a second game started on a folder that a running game holds says so
// in one line and exits non-zero, whatever path it names the folder by, and leaves the first
// game's saves alone; a game killed without warning never blocks the next one.
#ifdef ZUNDRA_EXE

#include "ScriptCase.h"

namespace {

// A first game that plays on until it is stopped, started once the seed run has saved; the
// script goes on once it holds the folder, which it takes before its services start and log.
// (A look at the lock itself would hold it for an instant, and refuse a first game started then.)
constexpr const char* kFirstGame =
    "\"$game\" --headless --log --videos none --autoplay=0.3 --seed 1700000002 --data-dir "
    "\"$data\" >/dev/null 2>\"$out/first.txt\" &\n"
    "first=$!\n"
    "until grep -q 'kit: ' \"$out/first.txt\"; do sleep 0.02; done\n";

class OneGamePerFolder : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(OneGamePerFolder, ASecondGameIsRefusedAndAKilledOneBlocksNothing) {
    if (!checkScriptCase(GetParam())) {
        GTEST_SKIP() << "no private mount namespace can be made here";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneGamePerFolder,
    ::testing::Values(
        ScriptCase{"SecondGameOnTheSameFolder",
                   "",
                   kSeedRun + std::string(kFirstGame) + playRuns(2) + "kill -9 $first; wait\n",
                   0,
                   1,
                   -1,
                   {0, 0},
                   {"another game is running on the data folder"}},
        ScriptCase{"SecondGameOnTheFolderByALink",
                   "",
                   kSeedRun + std::string(kFirstGame) +
                       "ln -s \"$data\" \"$out/alias\"\n"
                       "\"$game\" --headless --videos none --autoplay=0.3 --runs 2 --data-dir "
                       "\"$out/alias\" >\"$out/out.txt\" 2>\"$out/err.txt\"\n"
                       "echo $? >\"$out/status.txt\"\n"
                       "kill -9 $first; wait\n",
                   0,
                   1,
                   -1,
                   {0, 0},
                   {"another game is running on the data folder"}},
        // Killed while it holds the folder: the kernel lets go of the lock.
        ScriptCase{"NextGameAfterAKilledOne",
                   "",
                   kSeedRun + std::string(kFirstGame) + "kill -9 $first; wait\n" + playRuns(2),
                   2,
                   0,
                   -1,
                   {0, 0},
                   {}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace

#endif
