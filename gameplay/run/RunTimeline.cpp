/*
 * Keeps waiting timers in one list ordered by id, not by time. arm appends and both ways of taking
 * out keep that order, so timers of one instant come out as they were armed.
 */
#include "gameplay/run/RunTimeline.h"

#include <algorithm>

RunTimerId RunTimeline::arm(double time, Kind kind, int subject) {
    const RunTimerId id = nextId_++;
    timers_.push_back({id, time, kind, subject});
    return id;
}

double RunTimeline::earliest() const {
    double soonest = kNever;
    for (const Timer& timer : timers_) {
        soonest = std::min(soonest, timer.time);
    }
    return soonest;
}

void RunTimeline::takeInstant(double time, std::vector<Timer>& due) {
    due.clear();
    // Armed in id order and kept in it, so what is taken out is in arming order already.
    std::size_t kept = 0;
    // Closes the gaps in place: kept never passes the timer being read. At 2.0 it takes 2.0000005
    // and leaves 2.00001.
    for (const Timer& timer : timers_) {
        if (timer.time <= time + kInstant) {
            due.push_back(timer);
        } else {
            timers_[kept++] = timer;
        }
    }
    timers_.resize(kept);
}

std::optional<RunTimeline::Timer> RunTimeline::take(RunTimerId id) {
    const auto found = std::find_if(timers_.begin(), timers_.end(),
                                    [id](const Timer& timer) { return timer.id == id; });
    if (found == timers_.end()) {
        return std::nullopt;
    }
    const Timer timer = *found;
    timers_.erase(found);
    return timer;
}
