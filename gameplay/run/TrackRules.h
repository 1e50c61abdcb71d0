// TrackRules: every number of a run's rules in one place, as constants and pure functions that
// need no scene or view: where platforms are made and how far they scroll, the spawn loop, the
// tempo for a score, the kind of each platform, the platform tag that holds kind and color, the
// reach of a landing, the points of each kind, where the pick-up star rides and how it moves, the
// levels of the star fields, and how many draws of the generator each effect makes (so that a run
// played again unseen draws the very same numbers). The run model plays by them, the Game scene
// shows them, the built-in player reads the track by them and the tests check them. Positions
// are design points, y up; the visible center is the design's.
#pragma once

#include <cstddef>

namespace track {

// The visible center of the 640 x 1136 design.
inline constexpr float kCenterX = 320.0f;
inline constexpr float kCenterY = 568.0f;

// Geometry, from the visible center. A platform is made at kSpawnX in the low or the high row and
// moves kScrollDistance in its travel time; the player hops in place at kPlayerX and lands
// kLandingLift above a row.
inline constexpr float kSpawnX = 480.0f;
inline constexpr float kLowRowY = 100.0f;
inline constexpr float kHighRowY = 150.0f;
inline constexpr float kScrollDistance = -960.0f;
inline constexpr float kPlatformSpacing = 160.0f; // one beat of scrolling
inline constexpr float kPlayerX = -160.0f;
inline constexpr float kPlayerStartY = 150.0f; // where the character waits for the run
inline constexpr float kLandingLift = 35.0f;
inline constexpr float kHighLandingLift = kHighRowY - kLowRowY + kLandingLift;
// The pictures' sizes, which decide what touches what (platform.png, player.png and
// ingame-star.png are drawn to them).
inline constexpr float kPlatformWidth = 120.0f;
inline constexpr float kPlatformHeight = 24.0f;
inline constexpr float kPlayerSize = 48.0f;
inline constexpr float kStarSize = 48.0f;
// A landing counts when the player's x, or either point this far to its sides, is inside a
// platform (all strict).
inline constexpr float kLandingReach = 22.0f;
// The landing walk gives up after this many platforms not under the player.
inline constexpr std::size_t kPlatformsLookedAt = 6;

// The spawn loop: this many platforms a loop, the last a loop-end platform.
inline constexpr int kLoopLength = 30;
inline constexpr int kColors = 4;

// Tempo: travel time falls by a step a level (five points) from the base, within the bounds; a
// beat is the time a platform takes to scroll one spacing.
inline constexpr int kPointsPerLevel = 5;
inline constexpr double kBaseTravelTime = 4.8;
inline constexpr double kTravelTimeStep = 0.15;
inline constexpr float kMinTravelTime = 1.2f;
inline constexpr float kMaxTravelTime = 8.0f;

// Kinds: high-hop platforms, one draw in five, from this level on, never as the two platforms
// before a loop end.
inline constexpr long kKindDrawRange = 100;
inline constexpr long kHighHopPercent = 20;
inline constexpr int kHighHopFromLevel = 7;

enum class PlatformKind { Plain = 1, HighHop = 2, LoopEnd = 3 };

// The points of a landing of the right color on each kind.
int pointsFor(PlatformKind kind);

// The hops: the opening one turns the character this far; a flourish of kind 1 half a turn.
inline constexpr float kOpeningSpinDegrees = 720.0f;
inline constexpr float kFlourishTurnDegrees = 180.0f;
inline constexpr long kFlourishKinds = 4;

// The pick-up star rides kStarAbovePlatform above every (kPlatformsBetweenStars + 1)th platform,
// the first on the (kPlatformsBetweenStars + 1)th of the run. It bobs for ever, kStarBobHeight up
// then down, kStarBobSeconds each way, from the start of the run; a taken star rises
// kTakenStarRise in kTakenStarRiseTime, exponentially eased in.
inline constexpr int kPlatformsBetweenStars = 5;
inline constexpr float kStarAbovePlatform = 50.0f;
inline constexpr double kStarBobSeconds = 0.85;
inline constexpr float kStarBobHeight = 15.0f;
inline constexpr float kTakenStarRise = 1000.0f;
inline constexpr double kTakenStarRiseTime = 0.35;

// The star fields: the background field from this level, the foreground one from that; each star
// draws its scale, its height and then the wait for the next star, kFieldDelayDraws steps of its
// field's step.
inline constexpr int kBackgroundStarsLevel = 1;
inline constexpr int kForegroundStarsLevel = 4;
inline constexpr long kFieldDelayDraws = 10;
inline constexpr double kBackgroundStarStep = 0.15;
inline constexpr double kForegroundStarStep = 0.25;
inline constexpr int kDrawsBeforeFieldDelay = 2;

// The effects' draws: the sparks of a landing from kBurstFromLevel, the beams over a high hop or
// a taken star, the burst at the run's end and the new-best fireworks, each so many a piece.
inline constexpr int kBurstFromLevel = 3;
inline constexpr int kBurstSparks = 24;
inline constexpr int kDrawsPerBurstSpark = 7;
inline constexpr int kHighBeams = 12;
inline constexpr int kDrawsPerHighBeam = 3;
inline constexpr int kGameOverSparks = 24;
inline constexpr int kDrawsPerGameOverSpark = 4;
inline constexpr int kFireworkBursts = 6;
inline constexpr int kDrawsPerFireworkBurst = 2;
inline constexpr int kSparksPerFirework = 12;
inline constexpr int kDrawsPerFireworkSpark = 4;
inline constexpr int kFireworkDraws =
    kFireworkBursts * (kDrawsPerFireworkBurst + kSparksPerFirework * kDrawsPerFireworkSpark);
// On the daily track every player meets another best, so the fireworks draw from a generator of
// their own, the day's state with this mixed in: the track stays the day's for everyone.
inline constexpr unsigned long long kDailyFireworksMix = 0xF17E3C0A5B29ull;

struct Tempo {
    float travelTime;
    float beatInterval;
};

int levelForScore(int score);
Tempo tempoForLevel(int level);

// `draw` is 0 .. kKindDrawRange - 1; loopPlatformCount counts the platform being made (1..30).
PlatformKind chooseKind(long draw, int level, int loopPlatformCount);

// A platform's tag: kind x 10 + color index (1..4).
int platformTag(PlatformKind kind, int colorIndex);
int tagColor(int tag);
PlatformKind tagKind(int tag);

// Whether a platform spanning left..right (its bounding box in x) is under a player at x.
bool landsOn(float left, float right, float playerX);

} // namespace track
