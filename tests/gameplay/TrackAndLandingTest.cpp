// One long run played with full skill, watched frame by frame: the track's rows, kinds and colors,
// the points and the label of each landing, and the beat the level check sets.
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

TEST_F(TrackAndLandingTest, RowsAlternateFromLowAtTheStartOfEveryLoop) {
    const RunTrace& trace = playedRun();
    ASSERT_GT(trace.platforms.size(), 90u);
    for (std::size_t i = 0; i < trace.platforms.size(); ++i) {
        const std::size_t inLoop = i % 30;
        EXPECT_FLOAT_EQ(trace.platforms[i].rowOffset, inLoop % 2 == 0 ? 100.0f : 150.0f)
            << "platform " << i + 1;
    }
}

// Exactly on the centre while the beat holds; after a level-up the platforms made at the old,
// slower speed arrive late for a few hops (up to a third of a platform at the top levels), but
// the character always comes down on the platform itself, never on the reach beside it.
TEST_F(TrackAndLandingTest, TheCharacterComesDownOnThePlatformAtEveryLanding) {
    const RunTrace& trace = playedRun();
    ASSERT_GT(trace.landingOffsets.size(), 100u);
    ASSERT_GT(trace.platformHalfWidth, 0.0f);
    const float worst = *std::max_element(trace.landingOffsets.begin(), trace.landingOffsets.end());
    EXPECT_LT(worst, trace.platformHalfWidth);
    const auto centred = std::count_if(trace.landingOffsets.begin(), trace.landingOffsets.end(),
                                       [](float offset) { return offset < 0.01f; });
    EXPECT_GT(centred, 20);
}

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

TEST_F(TrackAndLandingTest, TheStarFieldsComeAtLevelsOneAndFour) {
    const RunTrace& trace = playedRun();
    EXPECT_EQ(trace.firstBackgroundStarLevel, 1);
    EXPECT_EQ(trace.firstForegroundStarLevel, 4);
}

TEST_F(TrackAndLandingTest, EveryThirtiethIsALoopEndAndTheTwoBeforeArePlain) {
    const RunTrace& trace = playedRun();
    for (std::size_t i = 0; i < trace.platforms.size(); ++i) {
        const std::size_t loopIndex = i % 30 + 1;
        const int kind = trace.platforms[i].tag / 10;
        if (loopIndex == 30) {
            EXPECT_EQ(kind, 3) << "platform " << i + 1;
        } else if (loopIndex >= 28) {
            EXPECT_EQ(kind, 1) << "platform " << i + 1;
        } else {
            EXPECT_NE(kind, 3) << "platform " << i + 1;
        }
    }
    // The loop-end comes whatever the level: the first one below the high-hop levels.
    EXPECT_LT(trace.platforms.at(29).levelAfterFrame, 7);
}

TEST_F(TrackAndLandingTest, HighHopPlatformsOnlyFromLevelSeven) {
    const RunTrace& trace = playedRun();
    int highHops = 0;
    int fromLevelSeven = 0;
    for (const SeenPlatform& platform : trace.platforms) {
        if (platform.levelAfterFrame < 7) {
            EXPECT_NE(platform.tag / 10, 2);
        } else if (platform.tag / 10 != 3) {
            fromLevelSeven += 1;
            highHops += platform.tag / 10 == 2 ? 1 : 0;
        }
    }
    ASSERT_GT(fromLevelSeven, 40);
    // About one in five (less the two plain ones before each loop-end).
    EXPECT_GT(highHops, fromLevelSeven / 10);
    EXPECT_LT(highHops, fromLevelSeven * 2 / 5);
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

TEST_F(TrackAndLandingTest, NeighboursNeverShareAColorAndAllFourComeEvenly) {
    const RunTrace& trace = playedRun();
    std::array<int, 5> perColor{};
    for (std::size_t i = 0; i < trace.platforms.size(); ++i) {
        const int color = trace.platforms[i].tag % 10;
        ASSERT_GE(color, 1);
        ASSERT_LE(color, 4);
        perColor[static_cast<std::size_t>(color)] += 1;
        if (i > 0) {
            EXPECT_NE(color, trace.platforms[i - 1].tag % 10) << "platform " << i + 1;
        }
    }
    const auto total = static_cast<int>(trace.platforms.size());
    for (int color = 1; color <= 4; ++color) {
        EXPECT_GT(perColor[static_cast<std::size_t>(color)], total / 8) << "color " << color;
    }
}

TEST_F(TrackAndLandingTest, PointsFollowTheKindOfThePlatformLandedOn) {
    const RunTrace& trace = playedRun();
    std::array<int, 4> perKind{};
    for (const ScoredLanding& landing : trace.landings) {
        EXPECT_EQ(landing.scoreAfter - landing.scoreBefore, landing.kindUnderPlayer)
            << "landing from " << landing.scoreBefore;
        perKind[static_cast<std::size_t>(landing.kindUnderPlayer)] += 1;
    }
    EXPECT_GT(perKind[1], 0);
    EXPECT_GT(perKind[2], 0);
    EXPECT_GT(perKind[3], 0);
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

TEST_F(TrackAndLandingTest, TheLevelCheckSetsTheBeatFromTheScoreBeforeTheLanding) {
    const RunTrace& trace = playedRun();
    struct Row {
        int fromScore;
        int toScore;
        float travelTime;
        float beatInterval;
    };
    const Row rows[] = {{0, 4, 4.8f, 0.8f},    {5, 9, 4.65f, 0.775f},  {20, 24, 4.2f, 0.7f},
                        {50, 54, 3.3f, 0.55f}, {100, 104, 1.8f, 0.3f}, {120, 10000, 1.2f, 0.2f}};
    for (const Row& row : rows) {
        int checked = 0;
        for (const ScoredLanding& landing : trace.landings) {
            if (landing.scoreBefore < row.fromScore || landing.scoreBefore > row.toScore) {
                continue;
            }
            checked += 1;
            EXPECT_FLOAT_EQ(landing.travelTime, row.travelTime) << "score " << landing.scoreBefore;
            EXPECT_FLOAT_EQ(landing.beatInterval, row.beatInterval)
                << "score " << landing.scoreBefore;
        }
        EXPECT_GT(checked, 0) << "no landing from score " << row.fromScore;
    }
    for (const ScoredLanding& landing : trace.landings) {
        const int level = landing.scoreBefore / 5;
        const float travel = std::max(1.2f, static_cast<float>(4.8 - 0.15 * level));
        EXPECT_EQ(landing.travelTime, travel) << "score " << landing.scoreBefore;
        EXPECT_EQ(landing.beatInterval,
                  static_cast<float>(static_cast<double>(travel) / -960.0 * -160.0));
    }
}

} // namespace
} // namespace gameplay_test
