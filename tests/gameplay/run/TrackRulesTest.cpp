// The track rules on their own, without a scene: the numbers the run plays by.
#include "gameplay/run/TrackRules.h"

#include <gtest/gtest.h>

namespace {

using track::PlatformKind;

// The tag is split again by ten: 24 gives kind 2 and color 4. This holds as long as a color stays
// below ten.
TEST(TrackRules, TagsHoldKindTimesTenPlusColor) {
    struct Case {
        PlatformKind kind;
        int color;
        int tag;
    };
    for (const Case& c : {Case{PlatformKind::Plain, 1, 11}, Case{PlatformKind::HighHop, 4, 24},
                          Case{PlatformKind::LoopEnd, 3, 33}, Case{PlatformKind::LoopEnd, 2, 32}}) {
        EXPECT_EQ(track::platformTag(c.kind, c.color), c.tag);
        EXPECT_EQ(track::tagColor(c.tag), c.color) << c.tag;
        EXPECT_EQ(track::tagKind(c.tag), c.kind) << c.tag;
    }
}

TEST(TrackRules, KindsByDrawLevelAndPlaceInTheLoop) {
    struct Case {
        long draw;
        int level;
        int loopPlatformCount;
        PlatformKind kind;
    };
    // The rows sit on both sides of each limit. Draws up to 19 give a high hop, but just from
    // level 7 and up to platform 27 of the loop; 28 and 29 are plain even with draw 0. From 30 on
    // the loop end wins over draw and level, and 31 shows that the count need not be exactly 30.
    const Case cases[] = {
        {0, 7, 1, PlatformKind::HighHop},    {19, 7, 1, PlatformKind::HighHop},
        {20, 7, 1, PlatformKind::Plain},     {99, 30, 5, PlatformKind::Plain},
        {0, 6, 1, PlatformKind::Plain},      {0, 7, 27, PlatformKind::HighHop},
        {0, 7, 28, PlatformKind::Plain},     {0, 7, 29, PlatformKind::Plain},
        {0, 7, 30, PlatformKind::LoopEnd},   {99, 0, 30, PlatformKind::LoopEnd},
        {50, 12, 31, PlatformKind::LoopEnd},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(track::chooseKind(c.draw, c.level, c.loopPlatformCount), c.kind)
            << "draw " << c.draw << " level " << c.level << " platform " << c.loopPlatformCount;
    }
}

TEST(TrackRules, TempoFallsEveryFivePointsToItsFloor) {
    struct Row {
        int score;
        int level;
        float travelTime;
        float beatInterval;
    };
    // The level is the score divided by five, rounded down: 24 gives 4. Each level takes 0.15 s
    // off the travel time and 0.025 s off the beat, so level 4 has 4.8 - 0.6 = 4.2. Level 24
    // reaches the floor; without it level 80 would go below zero.
    const Row rows[] = {{0, 0, 4.8f, 0.8f},       {4, 0, 4.8f, 0.8f},    {5, 1, 4.65f, 0.775f},
                        {24, 4, 4.2f, 0.7f},      {50, 10, 3.3f, 0.55f}, {104, 20, 1.8f, 0.3f},
                        {119, 23, 1.35f, 0.225f}, {120, 24, 1.2f, 0.2f}, {400, 80, 1.2f, 0.2f}};
    for (const Row& row : rows) {
        const int level = track::levelForScore(row.score);
        EXPECT_EQ(level, row.level) << "score " << row.score;
        const track::Tempo tempo = track::tempoForLevel(level);
        EXPECT_FLOAT_EQ(tempo.travelTime, row.travelTime) << "score " << row.score;
        EXPECT_FLOAT_EQ(tempo.beatInterval, row.beatInterval) << "score " << row.score;
    }
}

TEST(TrackRules, ALandingReachesTwentyTwoPointsBesideThePlayerExclusive) {
    // A platform from x 100 to 200.
    struct Case {
        float playerX;
        bool lands;
    };
    // 79 + 22 = 101 lies inside the platform, while 78 + 22 = 100 is just its edge and does not
    // count; 221 and 222 mirror this on the right.
    for (const Case& c :
         {Case{150.0f, true}, Case{79.0f, true}, Case{78.0f, false}, Case{221.0f, true},
          Case{222.0f, false}, Case{100.0f, true}, Case{-500.0f, false}}) {
        EXPECT_EQ(track::landsOn(100.0f, 200.0f, c.playerX), c.lands) << c.playerX;
    }
    // Narrower than the reach: only the player's own x can be inside.
    EXPECT_TRUE(track::landsOn(100.0f, 110.0f, 105.0f));
    // The reach points 78 and 122 both miss the platform, and the player's x is on its edge.
    EXPECT_FALSE(track::landsOn(100.0f, 110.0f, 100.0f));
}

} // namespace
