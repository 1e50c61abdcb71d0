// Runs played live at many frame rates, by the built-in player alone and with a jittery human's
// extra presses around the landings, each played again from its replay alone: the re-play must
// give the same score, level, end, platforms and stars, and record the very same replay.
// Only runs against their own re-play on this build: no stored figures.
#include "GameStage.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/run/ReplayPlayer.h"
#include "gameplay/run/TrackRules.h"

#include <cmath>
#include <random>

namespace gameplay_test {
namespace {

struct FrameRate {
    const char* name;
    double dt;
    double jitter; // each frame's dt varies by up to this much
};

void PrintTo(const FrameRate& rate, std::ostream* out) {
    *out << rate.name;
}

struct LiveRun {
    AutoPlayer::RunResult result;
    Replay replay;
};

class ReplayIdentityTest : public GameStage, public ::testing::WithParamInterface<FrameRate> {
protected:
    // Plays `runs` runs live, frame by frame at the parameter's rate. With `humanPresses`, a human
    // also presses random colors now and then, most of all in the frames around each landing, at
    // frame starts like any touch or key.
    std::vector<LiveRun> playLive(int runs, std::uint32_t seed, bool humanPresses) {
        std::vector<LiveRun> live;
        AutoPlayer player(0.93, runs, seed, [&live](const AutoPlayer::RunResult& result) {
            live.push_back({result, Game::running()->getRunRecorder().replay()});
        });
        openGame();
        player.start();
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        engine::Director* director = engine::Director::getInstance();
        const FrameRate rate = GetParam();
        while (!director->isEnded() && gameTime() < 20000.0) {
            const double dt = rate.dt + rate.jitter * (2 * unit(random) - 1);
            director->mainLoop(dt, false);
            Game* game = Game::running();
            if (!humanPresses || game == nullptr || !game->isStarted() || game->isGameOver()) {
                continue;
            }
            const bool nearLanding = std::abs(game->getHopLandingTime() - gameTime()) < dt * 1.5;
            if (unit(random) < (nearLanding ? 0.06 : 0.004)) {
                game->swapColor(static_cast<int>(random() % 4) + 1);
            }
        }
        EXPECT_EQ(static_cast<int>(live.size()), runs);
        return live;
    }

    // Every run played again on a measuring view, as a server would.
    static void expectSameWhenPlayedAgain(const std::vector<LiveRun>& live) {
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setView(nullptr);
        for (const LiveRun& run : live) {
            const ReplayResult again = ReplayPlayer::play(run.replay, 3600.0);
            ASSERT_TRUE(again.accepted) << again.refusal << " (run " << run.result.run << ")";
            EXPECT_EQ(again.score, run.result.score) << "run " << run.result.run;
            EXPECT_EQ(again.level, run.result.level) << "run " << run.result.run;
            EXPECT_EQ(again.end, run.result.end) << "run " << run.result.run;
            EXPECT_EQ(again.platforms, run.result.platforms) << "run " << run.result.run;
            EXPECT_EQ(again.stars, run.result.stars) << "run " << run.result.run;
            // The re-played game's own record is the replay it was given, press for press (an
            // advance takes in the events of the next microsecond, so a tick may move by one).
            ASSERT_EQ(again.recorded.presses.size(), run.replay.presses.size());
            for (std::size_t i = 0; i < run.replay.presses.size(); ++i) {
                const ReplayPress& given = run.replay.presses[i];
                const ReplayPress& made = again.recorded.presses[i];
                EXPECT_EQ(made.color, given.color);
                EXPECT_LE(std::max(made.tick, given.tick) - std::min(made.tick, given.tick), 2u);
            }
        }
    }
};

TEST_P(ReplayIdentityTest, BuiltInPlayerRunsPlayAgainAlike) {
    const std::vector<LiveRun> live = playLive(100, 11, false);
    int scored = 0;
    for (const LiveRun& run : live) {
        scored += run.result.score > 10 ? 1 : 0;
    }
    EXPECT_GT(scored, 20); // long runs among them, with level changes, stars and high hops
    expectSameWhenPlayedAgain(live);
}

TEST_P(ReplayIdentityTest, HumanLikeRunsWithPressesAroundLandingsPlayAgainAlike) {
    expectSameWhenPlayedAgain(playLive(40, 29, true));
}

INSTANTIATE_TEST_SUITE_P(FrameRates, ReplayIdentityTest,
                         ::testing::Values(FrameRate{"hz30", 1.0 / 30, 0.0},
                                           FrameRate{"hz60", 1.0 / 60, 0.0},
                                           FrameRate{"hz144", 1.0 / 144, 0.0},
                                           FrameRate{"jittery60", 1.0 / 60, 0.008},
                                           FrameRate{"hz4", 0.25, 0.0}),
                         [](const auto& rate) { return std::string(rate.param.name); });

class ReplayInstantTest : public GameStage {
protected:
    static engine::ActionManager& actions() {
        return engine::Director::getInstance()->getActionManager();
    }
    static void advanceTo(double time) {
        actions().advanceTo(time);
        engine::ReleasePool::getInstance().drain();
    }
    // The color of the platform under the character now, 0 for none.
    static int colorUnder(const Game& game) {
        const float px = game.getPlayer()->getPositionX();
        for (const auto& platform : game.getPlatforms()) {
            const engine::Rect box = platform->getBoundingBox();
            if (box.getMinX() < px && px < box.getMaxX()) {
                return track::tagColor(platform->getTag());
            }
        }
        return 0;
    }
};

// Presses just over a microsecond before a landing (the most an instant can hold), and in the
// very instant after it: each must stay on its side of the landing when played again, though
// both round to within a microsecond of it.
TEST_F(ReplayInstantTest, PressesInTheInstantOfALandingKeepTheirSide) {
    Game* game = openGame();
    game->startGame();
    for (int landing = 0; landing < 12 && !game->isGameOver(); ++landing) {
        const double at = game->getHopLandingTime();
        advanceTo(at - 1.2e-6);
        ASSERT_EQ(game->getHopLandingTime(), at) << "the landing is still to come";
        game->swapColor(colorUnder(*game));
        advanceTo(at);
        ASSERT_NE(game->getHopLandingTime(), at) << "the landing has run";
        // After the landing: a color the landed platform did not have, then the next one right.
        game->swapColor(game->getPlayer()->getTag() % 4 + 1);
    }
    ASSERT_FALSE(game->isGameOver());
    const int score = game->getScore();
    EXPECT_GT(score, 10);
    // The run ends at the next landing, on a missed or wrong platform or the last color pressed.
    advanceTo(game->getHopLandingTime() + 1e-3);
    while (!game->isGameOver()) {
        game->swapColor(colorUnder(*game) % 4 + 1);
        advanceTo(game->getHopLandingTime() + 1e-3);
    }
    const Replay replay = game->getRunRecorder().replay();
    const AutoPlayer::RunResult live{0,
                                     game->getScore(),
                                     game->getLevel(),
                                     game->getRunPlatformCount(),
                                     game->getRunStarsTaken(),
                                     game->getRunEnd()};
    engine::Director::getInstance()->reset();
    const ReplayResult again = ReplayPlayer::play(replay, 3600.0);
    ASSERT_TRUE(again.accepted) << again.refusal;
    EXPECT_EQ(again.score, live.score);
    EXPECT_EQ(again.end, live.end);
    EXPECT_EQ(again.platforms, live.platforms);
}

} // namespace
} // namespace gameplay_test
