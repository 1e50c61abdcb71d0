/*
 * Checks `Progress::merged`, which brings together three accounts: what the file holds, what this
 * launch holds and the base both are measured from. Each case supplies the three and the account
 * expected, and one parameterized test compares them field by field. Counters move by the launch's
 * own change, the best score carries its replay along, and skins are joined so that a single one
 * is worn.
 */
#include "data/Progress.h"

#include <gtest/gtest.h>

namespace {

// An account of the progress: the rest keeps its defaults, and the run that set a best is named
// after it.
Progress account(std::int32_t stars = 0, std::int32_t games = 0, std::int32_t best = 0,
                 const std::vector<std::pair<int, std::int32_t>>& skins = {},
                 std::int32_t worn = 0) {
    Progress p;
    p.stars = stars;
    p.games = games;
    p.bestScore = best;
    // The replay text is derived from the score, so a merge that took one side's score and the
    // other side's run would show: a best of 31 goes with "run of 31".
    p.bestReplay = "run of " + std::to_string(best);
    p.selectedSkin = worn;
    // State 1 marks the worn skin and 0 an owned one. Skin 0 is worn only while `worn` is 0; a
    // case wearing skin 5 has to pass {5, 1} itself.
    p.skins[0] = worn == 0 ? 1 : 0;
    for (const auto& [index, state] : skins) {
        p.skins[static_cast<std::size_t>(index)] = state;
    }
    return p;
}

constexpr std::int32_t kMax = Progress::kMaxCount;

struct MergeCase {
    const char* name;
    Progress file;
    Progress mine;
    Progress base;
    Progress merged;
};

class Merge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(Merge, AppliesWhatThisLaunchChangedToWhatTheFileHolds) {
    const MergeCase& c = GetParam();
    const Progress merged = Progress::merged(c.file, c.mine, c.base);
    const Progress& expected = c.merged;
    EXPECT_EQ(merged.stars, expected.stars);
    EXPECT_EQ(merged.games, expected.games);
    EXPECT_EQ(merged.bestScore, expected.bestScore);
    EXPECT_EQ(merged.bestReplay, expected.bestReplay) << "the run goes with its score";
    EXPECT_EQ(merged.selectedSkin, expected.selectedSkin);
    EXPECT_EQ(merged.skins, expected.skins);
}

// A counter becomes file + (mine - base), held between 0 and `kMaxCount`. "CountersAddUp" gives 10
// + (15 - 5) = 20 stars and 4 + (6 - 1) = 9 games; "SpentTwice..." would give 5 + (0 - 20) = -15
// and ends at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Merge,
    ::testing::Values(
        MergeCase{"NothingChangedHereIsTheFile", account(7, 3, 12), account(2, 1, 5),
                  account(2, 1, 5), account(7, 3, 12)},
        MergeCase{"CountersAddUp", account(10, 4), account(15, 6), account(5, 1), account(20, 9)},
        MergeCase{"SpendingSubtracts", account(30), account(0), account(10), account(20)},
        MergeCase{"SpentTwiceLeavesNothingNeverLess", account(5), account(0), account(20),
                  account(0)},
        MergeCase{"CountersStopAtTheirLimit", account(kMax - 1, kMax), account(5, 3), account(),
                  account(kMax, kMax)},
        MergeCase{"ANewBestHereBeatsTheFile", account(0, 0, 20), account(0, 0, 31),
                  account(0, 0, 9), account(0, 0, 31)},
        MergeCase{"ANewBestHereBelowTheFilesKeepsTheFiles", account(0, 0, 40), account(0, 0, 31),
                  account(0, 0, 9), account(0, 0, 40)},
        MergeCase{"AnUnchangedBestTakesTheFilesEvenLower", account(0, 0, 0), account(0, 0, 31),
                  account(0, 0, 31), account(0, 0, 0)},
        MergeCase{"SkinsBoughtOnEitherSideStayBought", account(0, 0, 0, {{5, 0}}),
                  account(0, 0, 0, {{9, 0}}), account(), account(0, 0, 0, {{5, 0}, {9, 0}})},
        MergeCase{"TheSkinChosenHereIsWorn", account(0, 0, 0, {{5, 1}}, 5),
                  account(0, 0, 0, {{9, 1}}, 9), account(), account(0, 0, 0, {{5, 0}, {9, 1}}, 9)},
        MergeCase{"TheSkinChosenThereIsWornWhenNoneWasChosenHere", account(0, 0, 0, {{5, 1}}, 5),
                  account(0, 0, 0, {{9, 0}}), account(), account(0, 0, 0, {{5, 1}, {9, 0}}, 5)}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
