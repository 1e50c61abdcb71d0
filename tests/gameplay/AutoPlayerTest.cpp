// The built-in player: its report line, its runs across retries, and results that do not depend
// on how frames divide the game time.
#include "gameplay/AutoPlayer.h"

#include "GameStage.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

// Failures print a run as its report line.
void PrintTo(const AutoPlayer::RunResult& result, std::ostream* out);
void PrintTo(const AutoPlayer::RunResult& result, std::ostream* out) {
    *out << AutoPlayer::toJson(result);
}

namespace gameplay_test {
namespace {

using Results = std::vector<AutoPlayer::RunResult>;

class AutoPlayerTest : public GameStage {
protected:
    // Plays `runs` runs from launch, frames of dt varied by up to `jitter`.
    Results play(double skill, int runs, double dt, double jitter) {
        Results results;
        // Every play starts from launch: time 0, the same clock and fresh saved data.
        TearDown();
        SetUp();
        openGame();
        AutoPlayer player(skill, runs, 3,
                          [&results](const AutoPlayer::RunResult& r) { results.push_back(r); });
        player.start();
        std::mt19937 frames(99);
        std::uniform_real_distribution<double> spread(-jitter, jitter);
        engine::Director* director = engine::Director::getInstance();
        while (!director->isEnded() && director->getGameTime() < 900.0) {
            director->mainLoop(std::max(1e-4, dt + (jitter > 0 ? spread(frames) : 0.0)), false);
        }
        EXPECT_TRUE(director->isEnded());
        return results;
    }
};

TEST_F(AutoPlayerTest, ReportsARunAsOneJsonLine) {
    const AutoPlayer::RunResult result{1, 37, 7, 52, 6, RunEnd::WrongColor};
    EXPECT_EQ(AutoPlayer::toJson(result),
              R"({"run":1,"score":37,"level":7,"platforms":52,"stars":6,"end":"wrong-color"})");
    EXPECT_EQ(AutoPlayer::toJson({2, 0, 0, 3, 0, RunEnd::Miss}),
              R"({"run":2,"score":0,"level":0,"platforms":3,"stars":0,"end":"miss"})");
}

TEST_F(AutoPlayerTest, PlaysRunAfterRunThroughRetryAndEndsTheDirector) {
    const Results results = play(0.9, 6, kFrame, 0.0);
    ASSERT_EQ(results.size(), 6u);
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].run, static_cast<int>(i) + 1);
        EXPECT_EQ(results[i].end, RunEnd::WrongColor) << AutoPlayer::toJson(results[i]);
        // The level comes from the score before the last landing, at most three points less.
        EXPECT_LE(results[i].level, results[i].score / 5);
        EXPECT_GE(results[i].level, (results[i].score - 3) / 5);
        EXPECT_GE(results[i].platforms, 3);
    }
    EXPECT_EQ(DataManager::getInstance()->gamesPlayed, 6);
}

TEST_F(AutoPlayerTest, TheSameRunsAtAnyFrameRate) {
    const Results at60 = play(0.95, 4, 1.0 / 60.0, 0.0);
    const Results at30 = play(0.95, 4, 1.0 / 30.0, 0.0);
    const Results at144 = play(0.95, 4, 1.0 / 144.0, 0.0);
    const Results jittered = play(0.95, 4, 1.0 / 60.0, 0.012);
    ASSERT_EQ(at60.size(), 4u);
    EXPECT_EQ(at30, at60);
    EXPECT_EQ(at144, at60);
    EXPECT_EQ(jittered, at60);
}

} // namespace
} // namespace gameplay_test
