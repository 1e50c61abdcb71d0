// RunEvent: what happened in a step of a run, in the order it happened, for the Game scene to
// show (sprites, actions, sounds, labels) and for anyone else to read. Each carries the values of
// its moment, so that nothing has to be read back from the model halfway through a step. An
// effect's random draws come as a copy of the generator where they begin (the run has already
// moved past them), so showing the effect draws exactly what the run set aside for it, and not
// showing it costs nothing. A timer is the run's own wait for a later step; the scene keeps one
// action of its own for each and hands it back with RunModel::fire. Pure data.
#pragma once

#include "engine/base/Random.h"
#include "engine/base/Vec2.h"
#include "gameplay/run/RunEnd.h"
#include "gameplay/run/TrackRules.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

using RunTimerId = std::uint64_t;

enum class Hop { Opening, Normal, High };
enum class StarField { Background, Foreground };

// A hop begins: the character jumps to `target` in `duration`, landing when the timer fires. A
// normal or high hop also plays a flourish (0..3) of two halves of half a beat.
struct HopStarted {
    Hop hop = Hop::Normal;
    double duration = 0.0;
    float beatInterval = 0.0f;
    engine::Vec2 target;
    int flourish = -1;
    RunTimerId landing = 0;
};

// A platform is made at `position`; it scrolls kScrollDistance in travelTime, then leaves the
// track when its timer fires. It may bring the best-score line and the pick-up star.
struct PlatformMade {
    int id = 0;
    engine::Vec2 position;
    int color = 1;
    track::PlatformKind kind = track::PlatformKind::Plain;
    int level = 0;
    float travelTime = 0.0f;
    bool bestLine = false;
    bool star = false;
    RunTimerId removal = 0;
};

// The spawn loop waits `delay` for its next platform.
struct BeatArmed {
    double delay = 0.0;
    RunTimerId timer = 0;
};

// The platform under the character is judged: it dips and loses its decorations; from the burst
// level it throws sparks.
struct PlatformLanded {
    int id = 0;
    engine::Vec2 position;
    int color = 1;
    std::optional<engine::Random> burst;
};

// A landing of the right color, before its points are added.
struct Matched {
    int scoreBefore = 0;
};

// The score after a landing's points.
struct Scored {
    int score = 0;
};

// A star of a field appears; the next comes when the timer fires, `delay` later.
struct FieldStarMade {
    StarField field = StarField::Background;
    engine::Random draws;
    float travelTime = 0.0f;
    double delay = 0.0;
    RunTimerId timer = 0;
};

// Beams rise over the platform just landed on, after a high hop's jump begins.
struct HighBeam {
    int platformId = 0;
    engine::Random draws;
};

// The run is over; videoRotationDraw is the draw the rewarded video's offer asks the networks by.
struct RunEnded {
    RunEnd end = RunEnd::None;
    long videoRotationDraw = 0;
};

struct GameOverBurst {
    engine::Random draws;
};

// The score has passed the best the run started with: fireworks, once a run.
struct NewBest {
    engine::Random draws;
    float travelTime = 0.0f;
};

// The pick-up star is taken where it floats now, and rises away under beams.
struct StarTaken {
    engine::Random beam;
};

struct ColorSwapped {
    int color = 1;
};

using RunEvent = std::variant<HopStarted, PlatformMade, BeatArmed, PlatformLanded, Matched, Scored,
                              FieldStarMade, HighBeam, RunEnded, GameOverBurst, NewBest, StarTaken,
                              ColorSwapped>;
using RunEvents = std::vector<RunEvent>;
