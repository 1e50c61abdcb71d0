// TrackRules: the rules of the platform track in one place, as numbers and pure functions that
// need no scene or view: where platforms are made and how far they scroll, the spawn loop, the
// tempo for a score, the kind of each platform, the platform tag that holds kind and color, and
// the reach of a landing. The Game scene plays by them, the built-in player reads the track by
// them and the tests check them. Positions are design points from the visible center, y up.
#pragma once

#include <cstddef>

namespace track {

// Geometry. A platform is made at kSpawnX in the low or the high row and moves kScrollDistance in
// its travel time; the player hops in place at kPlayerX and lands kLandingLift above a row.
inline constexpr float kSpawnX = 480.0f;
inline constexpr float kLowRowY = 100.0f;
inline constexpr float kHighRowY = 150.0f;
inline constexpr float kScrollDistance = -960.0f;
inline constexpr float kPlatformSpacing = 160.0f; // one beat of scrolling
inline constexpr float kPlayerX = -160.0f;
inline constexpr float kLandingLift = 35.0f;
// A landing counts when the player's x, or either point this far to its sides, is inside a
// platform (all strict).
inline constexpr float kLandingReach = 22.0f;
// The landing walk gives up after this many platforms not under the player.
inline constexpr std::size_t kPlatformsLookedAt = 6;

// The spawn loop: this many platforms a loop, the last a loop-end platform.
inline constexpr int kLoopLength = 30;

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
