// One long run played with full skill, watched frame by frame: what the scene shows of it, where
// the character comes down and how high it hops, the platforms' glow and the score's label (the
// rules themselves are the run model's, tested on it).
#include "GameStage.h"
#include "RunTrace.h"
#include "gameplay/AutoPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace gameplay_test {
namespace {

constexpr int kTargetScore = 130;

class TrackAndLandingTest : public GameStage {
protected:
    // Plays once for the whole suite; every test reads the same trace.
    const RunTrace& playedRun() {
        static RunTrace trace;
        static bool played = false;
        if (!played) {
            played = true;
            Game* game = openGame();
            AutoPlayer player(1.0, 0, 11, [](const AutoPlayer::RunResult&) {});
            player.start();
            game->startGame();
            const engine::RefPtr<engine::Node> clock(engine::Node::create());
            const bool reached =
                runUntil([game] { return game->getScore() >= kTargetScore || game->isGameOver(); },
                         600.0, kFrame,
                         [game, &clock] {
                             trace.observe(*game);
                             trace.probeLanding(*game, clock.get());
                         });
            EXPECT_TRUE(reached);
            EXPECT_FALSE(game->isGameOver()) << "a landing failed at full skill";
            EXPECT_EQ(game->getRunEnd(), RunEnd::None);
        }
        return trace;
    }
};

// The character comes down 35 above the centre of the platform it lands on, in either row.
TEST_F(TrackAndLandingTest, TheCharacterLandsOnTopOfThePlatform) {
    const RunTrace& trace = playedRun();
    ASSERT_GT(trace.spots.size(), 100u);
    for (const LandingSpot& spot : trace.spots) {
        EXPECT_NEAR(spot.y - spot.platformY, 35.0f, 1e-3) << "landing at " << spot.time;
    }
}

// Half way through a hop the character is its jump height above the line from where it took
// off to where it lands: 100 for a hop of one beat, 250 for a high hop of two, 340 for the
// opening hop of six.
TEST_F(TrackAndLandingTest, EachHopRisesToItsOwnHeight) {
    const RunTrace& trace = playedRun();
    std::map<int, int> perBeats;
    for (const HopArc& arc : trace.arcs) {
        const LandingSpot* from = trace.spotAt(arc.start);
        const LandingSpot* to = trace.spotAt(arc.end);
        if (from == nullptr || to == nullptr) {
            continue;
        }
        const int beats = static_cast<int>(std::lround((arc.end - arc.start) / arc.beatInterval));
        const float height = arc.midY - (from->y + to->y) / 2.0f;
        const float expected = beats == 1 ? 100.0f : beats == 2 ? 250.0f : 340.0f;
        EXPECT_NEAR(height, expected, 0.01f) << beats << " beats from " << arc.start;
        perBeats[beats] += 1;
    }
    EXPECT_GT(perBeats[1], 50);
    EXPECT_GT(perBeats[2], 5);
    EXPECT_GT(perBeats[6], 2);
}

TEST_F(TrackAndLandingTest, PlatformsGlowFromLevelTwo) {
    const RunTrace& trace = playedRun();
    std::array<int, 2> seen{}; // without and with a glow
    for (const SeenPlatform& platform : trace.platforms) {
        if (platform.levelBeforeFrame != platform.levelAfterFrame) {
            continue; // a level-up in the frame of its spawn: made at either level
        }
        EXPECT_EQ(platform.glowing, platform.levelAfterFrame >= 2)
            << "level " << platform.levelAfterFrame;
        seen[platform.glowing ? 1 : 0] += 1;
    }
    EXPECT_GT(seen[0], 10);
    EXPECT_GT(seen[1], 10);
}

TEST_F(TrackAndLandingTest, TheLabelShowsTheScoreBeforeTheLatestLanding) {
    const RunTrace& trace = playedRun();
    ASSERT_GE(trace.landings.size(), 2u);
    EXPECT_EQ(trace.landings[0].titleAfter, "00");
    EXPECT_EQ(trace.landings[0].scoreAfter, 1);
    EXPECT_EQ(trace.landings[1].titleAfter, "01");
    EXPECT_EQ(trace.landings[1].scoreAfter, 2);
    for (const ScoredLanding& landing : trace.landings) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "%02d", landing.scoreBefore);
        EXPECT_EQ(landing.titleAfter, expected);
    }
}

} // namespace
} // namespace gameplay_test
