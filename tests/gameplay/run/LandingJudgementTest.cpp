// The landing judgement at its edges, and the kinds of platform by level, on the run model with
// the track arranged by hand: each platform is made at the moment that puts it where the case
// wants it when the character lands. A platform is under the character when the character's x,
// or either point 22 units to its sides, lies strictly inside the platform's box; the walk looks
// at six platforms at most, oldest first, and judges the first one under the character. After
// the judgement, a pick-up star whose box meets the character's is taken.
#include "gameplay/run/RunModel.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Long after the run's own first platform has left the track.
constexpr double kLanding = 100.0;
constexpr float kSpawnX = track::kCenterX + track::kSpawnX;
constexpr float kCharacterX = track::kCenterX + track::kPlayerX;

// A run started at time 0, whose track is then made by hand.
struct ArrangedRun {
    engine::Random random{0x5EED'0000'0001u};
    RunModel run{random};
    RunEvents events;

    ArrangedRun() { run.startGame(0.0, 0, std::nullopt, events); }

    // A platform whose center is at x at the time `at` (x at the right edge: made then).
    TrackPlatform platformAt(float x, double at = kLanding) {
        const double speed =
            -static_cast<double>(track::kScrollDistance) / static_cast<double>(run.travelTime());
        run.spawnPlatform(at - static_cast<double>(kSpawnX - x) / speed, events);
        return run.platforms().back();
    }

    void land(int color, double at = kLanding) {
        run.swapColor(color, at - 0.1, events);
        run.landingCheck(at, events);
    }
};

// Left edge at x + 22 + d, right edge at x - 22 - d, where x is the character's: inside only
// while d < 0, since the comparisons are strict.
TEST(LandingJudgementTest, ThePlatformIsUnderTheCharacterOnlyWithinTheReach) {
    struct Case {
        bool leftEdge;
        float beyondReach;
        bool landed;
    };
    const Case cases[] = {{true, -0.5f, true},  {true, 0.0f, false},  {true, 0.5f, false},
                          {true, 2.0f, false},  {false, -0.5f, true}, {false, 0.0f, false},
                          {false, 0.5f, false}, {false, 2.0f, false}, {true, -60.0f, true},
                          {false, -60.0f, true}};
    const float halfWidth = track::kPlatformWidth / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.leftEdge ? "left" : "right") + " edge " +
                     std::to_string(c.beyondReach) + " beyond the reach");
        ArrangedRun arranged;
        const float edge = c.leftEdge ? kCharacterX + track::kLandingReach + c.beyondReach
                                      : kCharacterX - track::kLandingReach - c.beyondReach;
        const TrackPlatform platform =
            arranged.platformAt(c.leftEdge ? edge + halfWidth : edge - halfWidth);
        const engine::Rect box = platform.boxAt(kLanding);
        ASSERT_EQ(c.leftEdge ? box.getMinX() : box.getMaxX(), edge);
        arranged.land(platform.color);
        EXPECT_EQ(arranged.run.score(), c.landed ? 1 : 0);
        EXPECT_EQ(arranged.run.runEnd(), c.landed ? RunEnd::None : RunEnd::Miss);
    }
}

// Six platforms not under the character are a miss, even with a seventh under it, and so are
// fewer with none under it (else no hop would follow and the run would hang); the first one under
// the character decides, whatever comes after it. The run's own first platform, long past, is the
// oldest of them.
TEST(LandingJudgementTest, TheWalkLooksAtSixPlatformsAndJudgesTheFirstUnderTheCharacter) {
    struct Case {
        int notUnder; // made after the run's own first one
        int under;
        bool firstInColor;
        RunEnd end;
    };
    const Case cases[] = {{4, 1, true, RunEnd::None},
                          {5, 1, true, RunEnd::Miss},
                          {2, 0, true, RunEnd::Miss},
                          {1, 2, false, RunEnd::WrongColor},
                          {1, 2, true, RunEnd::None}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.notUnder) + " platforms before " + std::to_string(c.under) +
                     " under the character");
        ArrangedRun arranged;
        for (int i = 0; i < c.notUnder; ++i) {
            arranged.platformAt(kSpawnX);
        }
        int first = 1;
        for (int i = 0; i < c.under; ++i) {
            const int color =
                arranged.platformAt(kCharacterX + 10.0f * static_cast<float>(i)).color;
            first = i == 0 ? color : first;
        }
        arranged.land(c.firstInColor ? first : first % 4 + 1);
        EXPECT_EQ(arranged.run.runEnd(), c.end);
    }
}

// The star is taken when its box meets the character's at a landing, touching included; also at
// the landing that ends the run. It rides on the run's sixth platform, a high one; the landing
// before brings the character down in the high row.
TEST(LandingJudgementTest, AStarMeetingTheCharacterAtALandingIsTaken) {
    struct Case {
        float gap; // between the star's left edge and the character's right edge
        bool inColor;
        int taken;
    };
    const Case cases[] = {{-1.0f, true, 1}, {0.0f, true, 1}, {1.0f, true, 0}, {-1.0f, false, 1}};
    const double before = kLanding - 0.8;
    for (const Case& c : cases) {
        SCOPED_TRACE("gap " + std::to_string(c.gap) + (c.inColor ? "" : ", wrong color"));
        ArrangedRun arranged;
        const int first = arranged.platformAt(kCharacterX, before).color;
        const int second = arranged.platformAt(kCharacterX).color;
        arranged.platformAt(kSpawnX);
        arranged.platformAt(kSpawnX);
        const float starX = kCharacterX + track::kPlayerSize + c.gap;
        ASSERT_EQ(arranged.platformAt(starX).xAt(kLanding), starX);
        ASSERT_EQ(arranged.run.runPlatformCount(), 6);
        arranged.land(first, before);
        ASSERT_EQ(arranged.run.runStarsTaken(), 0);
        arranged.land(c.inColor ? second : second % 4 + 1);
        EXPECT_EQ(arranged.run.runStarsTaken(), c.taken);
        EXPECT_EQ(arranged.run.isGameOver(), !c.inColor);
    }
}

// High-hop platforms come from level 7 on, one in five of those free to be one; below that
// level, none. Thousands of platforms are made at each level by hand, each scored landing
// raising the level as a run would.
TEST(LandingJudgementTest, OneInFivePlatformsIsAHighHopFromLevelSeven) {
    ArrangedRun arranged;
    RunModel& run = arranged.run;
    run.swapColor(arranged.platformAt(kCharacterX).color, kLanding - 0.1, arranged.events);
    const auto landUntilLevel = [&](int level) {
        while (run.level() < level && !run.isGameOver()) {
            run.landingCheck(kLanding, arranged.events);
        }
        ASSERT_EQ(run.level(), level);
    };
    const auto highHopsIn = [&](int spawns) {
        int highHops = 0;
        for (int i = 0; i < spawns; ++i) {
            run.spawnPlatform(kLanding, arranged.events);
            highHops += run.platforms().back().kind == track::PlatformKind::HighHop ? 1 : 0;
        }
        return highHops;
    };
    landUntilLevel(6);
    EXPECT_EQ(highHopsIn(1000), 0);
    landUntilLevel(7);
    const int highHops = highHopsIn(4000);
    EXPECT_GT(highHops, 4000 * 18 / 100);
    EXPECT_LT(highHops, 4000 * 22 / 100);
}

} // namespace
