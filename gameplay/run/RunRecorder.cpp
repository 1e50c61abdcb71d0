/*
 * Turns a run's times into whole ticks from its start. begin clears the last record, press adds to
 * it and finish closes it; presses outside that span are dropped.
 */
#include "gameplay/run/RunRecorder.h"

#include <algorithm>
#include <cmath>

void RunRecorder::begin(std::uint64_t generatorState, std::int32_t bestScore, double startTime,
                        std::optional<std::int32_t> day) {
    replay_ = Replay{};
    replay_.version = ZUNDRA_VERSION;
    replay_.generatorState = generatorState;
    replay_.day = day;
    replay_.bestScoreAtStart = bestScore;
    replay_.startTime = startTime;
    started_ = true;
    finished_ = false;
}

std::uint64_t RunRecorder::ticksAfterStart(double time) const {
    const double ticks = std::round((time - replay_.startTime) * Replay::kTicksPerSecond);
    return ticks > 0.0 ? static_cast<std::uint64_t>(ticks) : 0;
}

void RunRecorder::press(int color, double time, double hopStart, double hopLanding) {
    if (!started_ || finished_ || replay_.presses.size() >= Replay::kMaxPresses) {
        return;
    }
    std::uint64_t tick = ticksAfterStart(time);
    const std::uint64_t earliest = ticksAfterStart(hopStart) + Replay::kPressMargin;
    const std::uint64_t landing = ticksAfterStart(hopLanding);
    // A hop too short for both margins keeps the tick as it is, since clamp needs its low bound no
    // higher than its high one. Were the margin 2, ticks 100 to 200 would allow 102 to 198.
    if (landing >= earliest + Replay::kPressMargin) {
        tick = std::clamp(tick, earliest, landing - Replay::kPressMargin);
    }
    if (!replay_.presses.empty()) {
        tick = std::max(tick, replay_.presses.back().tick);
    }
    replay_.presses.push_back({tick, std::clamp(color, 1, 4)});
}

void RunRecorder::finish(double endTime) {
    if (!started_ || finished_) {
        return;
    }
    // Rounded up so the length never falls short of the end: 2.3 ticks become 3. A last press
    // moved later still fits.
    const std::uint64_t end = static_cast<std::uint64_t>(
        std::max(0.0, std::ceil((endTime - replay_.startTime) * Replay::kTicksPerSecond)));
    replay_.lengthTicks = std::max(end, replay_.presses.empty() ? 0 : replay_.presses.back().tick);
    finished_ = true;
}
