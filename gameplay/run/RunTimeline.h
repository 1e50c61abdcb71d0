// RunTimeline: the run's own waits (the spawn loop's beat, a hop's landing, a platform's end of
// track, a star field's next star) on the engine's game-time line, fired as the engine fires its
// timed actions: the earliest first; every timer within kInstant of it in the same instant, at
// that earliest time, in the order the timers were armed; a timer armed while they fire waits for
// the next pass, even at the same time. So a run played by the model alone sees its steps in the
// order and at the times the Game scene's actions give them. A handful of timers at a time: a
// plain list. Pure; one thread at a time.
#pragma once

#include "gameplay/run/RunEvent.h"

#include <limits>
#include <optional>
#include <vector>

class RunTimeline {
public:
    // The engine's instant (engine::Action::kTimeEpsilon).
    static constexpr double kInstant = 1e-6;
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    enum class Kind { Beat, Landing, PlatformEnd, FieldStar };
    struct Timer {
        RunTimerId id = 0;
        double time = 0.0;
        Kind kind = Kind::Beat;
        int subject = 0; // the platform, or the star field
    };

    RunTimerId arm(double time, Kind kind, int subject = 0);
    double earliest() const;
    // Takes out the timers of the instant that begins at `time`, in the order they were armed.
    void takeInstant(double time, std::vector<Timer>& due);
    // Takes out one timer; nothing when it has fired or was never armed.
    std::optional<Timer> take(RunTimerId id);

private:
    std::vector<Timer> timers_;
    RunTimerId nextId_ = 1;
};
