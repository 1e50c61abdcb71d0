// ShareText: what a player shares after a run of the daily track, as word games do: the day, the
// score with the stars taken, and a line of symbols for the run that gives nothing of the day's
// track away: a square for each level the run reached (five points a level, up to the top speed),
// colored by how fast the track ran by then, and how the run ended. No link. UTF-8. Pure; any
// thread. Depends on RunEnd and DailyTrack.
#pragma once

#include "gameplay/run/RunEnd.h"

#include <cstdint>
#include <string>

namespace share {

// Levels from here on are the top speed: the line stops growing.
inline constexpr int kTopLevel = 24;

struct DailyRun {
    std::int32_t day = 0;
    int score = 0;
    int stars = 0;
    RunEnd end = RunEnd::None;
    bool practice = false; // a past day's track, played for practice
};

std::string textOf(const DailyRun& run);

} // namespace share
