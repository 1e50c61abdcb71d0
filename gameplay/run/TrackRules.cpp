/*
 * Holds the rules as functions without state: a score gives a level, the level gives the tempo and
 * limits the kinds, and a tag carries kind and color in one number.
 */
#include "gameplay/run/TrackRules.h"

#include <algorithm>

namespace track {

int pointsFor(PlatformKind kind) {
    switch (kind) {
    case PlatformKind::HighHop:
        return 2;
    case PlatformKind::LoopEnd:
        return 3;
    case PlatformKind::Plain:
        break;
    }
    return 1;
}

int levelForScore(int score) {
    return score / kPointsPerLevel;
}

// Computed in double precision and kept as float, as the scene stores them.
Tempo tempoForLevel(int level) {
    // Level 7 gives 4.8 - 7 * 0.15 = 3.75 s and a beat of 3.75 / 960 * 160 = 0.625 s; from level
    // 24 on the minimum of 1.2 s holds.
    const double travel = kBaseTravelTime - kTravelTimeStep * level;
    const float travelTime = std::clamp(static_cast<float>(travel), kMinTravelTime, kMaxTravelTime);
    const double beat = static_cast<double>(travelTime) / static_cast<double>(kScrollDistance) *
                        -static_cast<double>(kPlatformSpacing);
    return {travelTime, static_cast<float>(beat)};
}

PlatformKind chooseKind(long draw, int level, int loopPlatformCount) {
    // Later tests override earlier ones: platforms 28 and 29 become plain whatever the draw, and
    // 30 ends the loop at any level.
    PlatformKind kind = draw < kHighHopPercent ? PlatformKind::HighHop : PlatformKind::Plain;
    if (level < kHighHopFromLevel) {
        kind = PlatformKind::Plain;
    }
    if (loopPlatformCount == kLoopLength - 2 || loopPlatformCount == kLoopLength - 1) {
        kind = PlatformKind::Plain;
    }
    if (loopPlatformCount > kLoopLength - 1) {
        kind = PlatformKind::LoopEnd;
    }
    return kind;
}

int platformTag(PlatformKind kind, int colorIndex) {
    // HighHop with color 3 gives 23; a color of 10 or more would spill into the kind.
    return static_cast<int>(kind) * 10 + colorIndex;
}

int tagColor(int tag) {
    return tag % 10;
}

PlatformKind tagKind(int tag) {
    return static_cast<PlatformKind>(tag / 10);
}

bool landsOn(float left, float right, float playerX) {
    const auto inside = [left, right](float x) { return left < x && x < right; };
    return inside(playerX) || inside(playerX - kLandingReach) || inside(playerX + kLandingReach);
}

} // namespace track
