// One long run of the model alone, played without a fault: a tenth of a second before each
// landing the player takes the color of the platform it will come down on. What the run's events
// say of it: the rows, kinds and colors of the track, where the star rides, the points of each
// landing, the tempo the level check sets and the levels at which the star fields begin.
#include "gameplay/run/RunModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {

constexpr int kTargetScore = 130;

struct Landing {
    int scoreBefore = 0;
    int scoreAfter = 0;
    track::PlatformKind kind = track::PlatformKind::Plain;
    float offset = 0.0f; // of the platform's centre from the character's x
    float travelTime = 0.0f;
    float beatInterval = 0.0f;
};

struct PlayedRun {
    std::vector<PlatformMade> platforms;
    std::vector<Landing> landings;
    std::map<StarField, int> fieldLevels; // the level each field's first star came at
    bool fault = false;
};

const PlayedRun& playedRun() {
    static const PlayedRun played = [] {
        PlayedRun trace;
        engine::Random random(0x2E5E'ED00'0011u);
        RunModel run(random);
        std::map<int, track::PlatformKind> kinds;
        RunEvents events;
        const auto see = [&](const RunEvents& happened) {
            Landing* landing = nullptr;
            for (const RunEvent& event : happened) {
                if (const auto* made = std::get_if<PlatformMade>(&event)) {
                    trace.platforms.push_back(*made);
                    kinds[made->id] = made->kind;
                } else if (const auto* landed = std::get_if<PlatformLanded>(&event)) {
                    trace.landings.push_back(
                        {run.score(), 0, kinds[landed->id],
                         landed->position.x - track::kCenterX - track::kPlayerX});
                    landing = &trace.landings.back();
                } else if (const auto* matched = std::get_if<Matched>(&event)) {
                    landing->scoreBefore = matched->scoreBefore;
                } else if (const auto* scored = std::get_if<Scored>(&event)) {
                    landing->scoreAfter = scored->score;
                } else if (const auto* star = std::get_if<FieldStarMade>(&event)) {
                    trace.fieldLevels.emplace(star->field, run.level());
                } else if (std::holds_alternative<RunEnded>(event)) {
                    trace.fault = true;
                }
            }
            if (landing != nullptr) {
                landing->travelTime = run.travelTime();
                landing->beatInterval = run.beatInterval();
            }
        };
        const auto advanceTo = [&](double time) {
            while (run.nextEventTime() <= time + RunTimeline::kInstant) {
                events.clear();
                run.advanceTo(run.nextEventTime(), events);
                see(events);
            }
        };
        run.startGame(1.0, 0, std::nullopt, events);
        see(events);
        while (!run.isGameOver() && run.score() < kTargetScore) {
            const double landing = run.hopLandingTime();
            advanceTo(landing - 0.1);
            events.clear();
            run.swapColor(run.colorUnderAt(landing), landing - 0.1, events);
            advanceTo(landing);
        }
        return trace;
    }();
    return played;
}

TEST(RunRulesTest, TheRunGoesOnWithoutAFault) {
    EXPECT_FALSE(playedRun().fault);
    EXPECT_GE(playedRun().landings.back().scoreAfter, kTargetScore);
}

TEST(RunRulesTest, RowsAlternateFromLowAtTheStartOfEveryLoop) {
    const PlayedRun& run = playedRun();
    ASSERT_GT(run.platforms.size(), 90u);
    for (std::size_t i = 0; i < run.platforms.size(); ++i) {
        const std::size_t inLoop = i % track::kLoopLength;
        EXPECT_EQ(run.platforms[i].position.y - track::kCenterY,
                  inLoop % 2 == 0 ? track::kLowRowY : track::kHighRowY)
            << "platform " << i + 1;
    }
}

TEST(RunRulesTest, EveryThirtiethIsALoopEndAndTheTwoBeforeArePlain) {
    const PlayedRun& run = playedRun();
    for (std::size_t i = 0; i < run.platforms.size(); ++i) {
        const std::size_t loopIndex = i % track::kLoopLength + 1;
        const track::PlatformKind kind = run.platforms[i].kind;
        if (loopIndex == 30) {
            EXPECT_EQ(kind, track::PlatformKind::LoopEnd) << "platform " << i + 1;
        } else if (loopIndex >= 28) {
            EXPECT_EQ(kind, track::PlatformKind::Plain) << "platform " << i + 1;
        } else {
            EXPECT_NE(kind, track::PlatformKind::LoopEnd) << "platform " << i + 1;
        }
    }
    // The loop-end comes whatever the level: the first one below the high-hop levels.
    EXPECT_LT(run.platforms.at(29).level, track::kHighHopFromLevel);
}

TEST(RunRulesTest, NeighboursNeverShareAColorAndAllFourComeEvenly) {
    const PlayedRun& run = playedRun();
    std::array<int, 5> perColor{};
    for (std::size_t i = 0; i < run.platforms.size(); ++i) {
        const int color = run.platforms[i].color;
        ASSERT_GE(color, 1);
        ASSERT_LE(color, 4);
        perColor[static_cast<std::size_t>(color)] += 1;
        if (i > 0) {
            EXPECT_NE(color, run.platforms[i - 1].color) << "platform " << i + 1;
        }
    }
    const auto total = static_cast<int>(run.platforms.size());
    for (int color = 1; color <= 4; ++color) {
        EXPECT_GT(perColor[static_cast<std::size_t>(color)], total / 8) << "color " << color;
    }
}

TEST(RunRulesTest, TheStarRidesAboveEverySixthPlatformOfTheRun) {
    const PlayedRun& run = playedRun();
    for (std::size_t i = 0; i < run.platforms.size(); ++i) {
        EXPECT_EQ(run.platforms[i].star, (i + 1) % 6 == 0) << "platform " << i + 1;
    }
}

TEST(RunRulesTest, PointsFollowTheKindOfThePlatformLandedOn) {
    const PlayedRun& run = playedRun();
    std::map<track::PlatformKind, int> perKind;
    for (const Landing& landing : run.landings) {
        const int points = landing.kind == track::PlatformKind::Plain     ? 1
                           : landing.kind == track::PlatformKind::HighHop ? 2
                                                                          : 3;
        EXPECT_EQ(landing.scoreAfter - landing.scoreBefore, points)
            << "landing from " << landing.scoreBefore;
        perKind[landing.kind] += 1;
    }
    EXPECT_EQ(perKind.size(), 3u) << "every kind landed on";
}

// Exactly on the centre while the beat holds; after a level-up the platforms made at the old,
// slower speed arrive late for a few hops (up to a third of a platform at the top levels), but
// the character always comes down on the platform itself, never on the reach beside it.
TEST(RunRulesTest, TheCharacterComesDownOnThePlatformAtEveryLanding) {
    const PlayedRun& run = playedRun();
    ASSERT_GT(run.landings.size(), 100u);
    float worst = 0.0f;
    int centred = 0;
    for (const Landing& landing : run.landings) {
        worst = std::max(worst, std::abs(landing.offset));
        centred += std::abs(landing.offset) < 0.01f ? 1 : 0;
    }
    EXPECT_LT(worst, track::kPlatformWidth / 2);
    EXPECT_GT(centred, 20);
}

TEST(RunRulesTest, TheLevelCheckSetsTheBeatFromTheScoreBeforeTheLanding) {
    const PlayedRun& run = playedRun();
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
        for (const Landing& landing : run.landings) {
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
}

TEST(RunRulesTest, TheStarFieldsComeAtLevelsOneAndFour) {
    const PlayedRun& run = playedRun();
    EXPECT_EQ(run.fieldLevels.at(StarField::Background), track::kBackgroundStarsLevel);
    EXPECT_EQ(run.fieldLevels.at(StarField::Foreground), track::kForegroundStarsLevel);
}

} // namespace
