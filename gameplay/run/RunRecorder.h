// RunRecorder: writes down, while a run is played, what its replay needs: the start (generator
// state, best score, exact time), every color press and the end. A press gets the whole
// microsecond nearest to its time, moved when needed to stay kPressMargin away from the landing
// the hop in flight started at and the one it ends at, so the re-played press falls between the
// same two landings as the real one. Frame thread only. Depends on Replay.
#pragma once

#include "gameplay/run/Replay.h"

#include <cstdint>
#include <optional>

class RunRecorder {
public:
    // `day`: the daily track's day, for a run of it.
    void begin(std::uint64_t generatorState, std::int32_t bestScore, double startTime,
               std::optional<std::int32_t> day = std::nullopt);
    // A press of color at time, during the hop that started at hopStart and lands at hopLanding.
    void press(int color, double time, double hopStart, double hopLanding);
    void finish(double endTime);

    bool hasStarted() const { return started_; }
    bool hasFinished() const { return finished_; }
    const Replay& replay() const { return replay_; }

private:
    std::uint64_t ticksAfterStart(double time) const;

    Replay replay_;
    bool started_ = false;
    bool finished_ = false;
};
