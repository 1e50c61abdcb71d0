/*
 * Checks which unlock requests the achievement checks send for given scores, skin counts and owned
 * skins. Each test goes through unlocksFor, which empties the recorded requests, runs one block
 * and returns what that block sent. Comparing whole lists catches a missing request as well as an
 * extra one. The manager is a singleton, while the skin states it judges are set through the
 * fixture's data.
 */
#include "data/AchievementManager.h"

#include "ServicesFixture.h"

#include <map>

namespace {

using Requests = std::vector<std::string>;

class AchievementManagerTest : public ServicesFixture {
protected:
    // Clearing first keeps requests from setup or from an earlier call out of the result, so one
    // test can call this many times.
    Requests unlocksFor(const std::function<void()>& check) {
        kit->clearRequests();
        check();
        return requests();
    }
    AchievementManager* achievements = AchievementManager::getInstance();
};

TEST_F(AchievementManagerTest, ScoreWindowsOfThreeFromEachThreshold) {
    const std::map<int, std::string> thresholds = {{10, "score10"},   {25, "score25"},
                                                   {50, "score50"},   {75, "score75"},
                                                   {100, "score100"}, {120, "score120"}};
    for (const auto& [threshold, name] : thresholds) {
        // Runs from one below the window to one above it. For threshold 25 the scores are 24 to
        // 28: 25, 26 and 27 must unlock, 24 and 28 must not.
        for (int score = threshold - 1; score <= threshold + 3; ++score) {
            const Requests unlocks =
                unlocksFor([&] { achievements->achievementScoreCheck(score); });
            if (score < threshold || score > threshold + 2) {
                EXPECT_TRUE(unlocks.empty()) << "score " << score;
            } else {
                EXPECT_EQ(unlocks, Requests{"playgames unlock " + name}) << "score " << score;
            }
        }
    }
    EXPECT_TRUE(unlocksFor([&] { achievements->achievementScoreCheck(0); }).empty());
    EXPECT_TRUE(unlocksFor([&] { achievements->achievementScoreCheck(500); }).empty());
}

TEST_F(AchievementManagerTest, ThreeLandingsInAWindowSendItThreeTimes) {
    // Scores 9 to 13 go by in one block; 10, 11 and 12 fall in the window and 9 and 13 do not,
    // hence three equal requests.
    const Requests unlocks = unlocksFor([&] {
        for (int score = 9; score <= 13; ++score) {
            achievements->achievementScoreCheck(score);
        }
    });
    EXPECT_EQ(unlocks, Requests(3, "playgames unlock score10"));
}

TEST_F(AchievementManagerTest, CollectionCountsMatchExactly) {
    const std::map<int, std::string> expected = {{2, "skin1"},   {5, "skin5"},   {10, "skin10"},
                                                 {15, "skin15"}, {20, "skin20"}, {25, "skin25"},
                                                 {30, "skin30"}};
    // Unlike the scores, counts have no window: 5 sends skin5, but 6 sends nothing.
    for (int count = 1; count <= 39; ++count) {
        const Requests unlocks = unlocksFor([&] { achievements->achievementUnlockCheck(count); });
        const auto found = expected.find(count);
        if (found == expected.end()) {
            EXPECT_TRUE(unlocks.empty()) << "count " << count;
        } else {
            EXPECT_EQ(unlocks, Requests{"playgames unlock " + found->second}) << "count " << count;
        }
    }
}

TEST_F(AchievementManagerTest, ShenLongNeedsAllSevenSkins) {
    // Six of the seven skins are set to 0 and number 37 is left as the fixture has it, which must
    // hold the unlock back. Setting it to 1 completes the set, so 0 and 1 both count.
    for (const int skin : {11, 13, 17, 23, 29, 31}) {
        data->skinStates[static_cast<std::size_t>(skin)] = 0;
    }
    EXPECT_TRUE(unlocksFor([&] { achievements->achievementShenLongCheck(); }).empty());
    data->skinStates[37] = 1;
    EXPECT_EQ(unlocksFor([&] { achievements->achievementShenLongCheck(); }),
              Requests{"playgames unlock shenlong"});
    // Sent again on every later purchase; the service ignores repeats.
    EXPECT_EQ(unlocksFor([&] { achievements->achievementShenLongCheck(); }),
              Requests{"playgames unlock shenlong"});
}

} // namespace
