// Today's run: one track for everyone on the day, whatever best score each player meets along it,
// judged by its day's rules, and another day's track refused.
#include "GameStage.h"
#include "RunTrace.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/run/DailyTrack.h"
#include "gameplay/run/ReplayPlayer.h"

namespace gameplay_test {
namespace {

constexpr std::int64_t kLeapDay = 1'709'164'800; // 2024-02-29 00:00 UTC
const std::int32_t kLeapDayNumber = *daily::parseDate("2024-02-29");

class DailyRunTest : public GameStage {
protected:
    void SetUp() override {
        GameStage::SetUp();
        engine::Clock::setSeed(kLeapDay + 3600);
    }

    struct Played {
        std::vector<int> tags; // every platform of the run, in order
        Replay replay;
        int score = 0;
    };

    // A run of the built-in player on the scene, with the player's best score set first.
    Played play(engine::Scene* scene, int bestScore, double skill, int platforms) {
        DataManager::getInstance()->bestScore = bestScore;
        DataManager::getInstance()->saveData();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->mainLoop(0.0, false);
        AutoPlayer player(skill, 1, 11, [](const AutoPlayer::RunResult&) {});
        player.start();
        RunTrace trace;
        Played played;
        runUntil(
            [&] {
                Game* game = Game::running();
                return game->isGameOver() || trace.platforms.size() >= std::size_t(platforms);
            },
            gameTime() + 600.0, kFrame, [&] { trace.observe(*Game::running()); });
        for (const SeenPlatform& platform : trace.platforms) {
            played.tags.push_back(platform.tag);
        }
        played.replay = Game::running()->getRunRecorder().replay();
        played.score = Game::running()->getScore();
        engine::Director::getInstance()->reset();
        return played;
    }
};

TEST_F(DailyRunTest, EveryPlayerMeetsTheDaysPlatformsInTheSameOrder) {
    // New-best fireworks at 1, at 10 and at 31 points: each draws hundreds of numbers.
    const Played first = play(Game::createDailyScene(), 0, 1.0, 70);
    const Played second = play(Game::createDailyScene(), 9, 1.0, 70);
    const Played third = play(Game::createDailyScene(), 30, 1.0, 70);
    ASSERT_EQ(first.tags.size(), 70u);
    EXPECT_EQ(second.tags, first.tags);
    EXPECT_EQ(third.tags, first.tags);
    for (const Played* run : {&first, &second, &third}) {
        EXPECT_EQ(run->replay.day, kLeapDayNumber);
        EXPECT_EQ(run->replay.generatorState, daily::generatorState(kLeapDayNumber));
    }
    // The usual run and the next day's run each have tracks of their own.
    EXPECT_NE(play(Game::createScene(), 0, 1.0, 70).tags, first.tags);
    engine::Clock::setSeed(kLeapDay + daily::kSecondsPerDay + 3600);
    const Played nextDay = play(Game::createDailyScene(), 0, 1.0, 70);
    EXPECT_NE(nextDay.tags, first.tags);
    EXPECT_EQ(nextDay.replay.day, kLeapDayNumber + 1);
}

TEST_F(DailyRunTest, ADailyRunIsJudgedByItsDaysRulesAndAnotherTrackIsRefused) {
    const Played run = play(Game::createDailyScene(), 4, 0.9, 400);
    ASSERT_GT(run.score, 4) << "the run sets off its fireworks";
    const ReplayResult judged = ReplayPlayer::play(run.replay, 3600.0);
    ASSERT_TRUE(judged.accepted) << judged.refusal;
    EXPECT_EQ(judged.score, run.score);

    Replay otherTrack = run.replay;
    otherTrack.generatorState ^= 1;
    EXPECT_EQ(ReplayPlayer::play(otherTrack, 3600.0).refusalCode, "not-the-days-track");
    Replay otherDay = run.replay;
    otherDay.day = kLeapDayNumber + 1;
    EXPECT_EQ(ReplayPlayer::play(otherDay, 3600.0).refusalCode, "not-the-days-track");
}

} // namespace
} // namespace gameplay_test
