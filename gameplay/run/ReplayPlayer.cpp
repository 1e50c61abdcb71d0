/*
 * Re-plays a recorded run on a RunModel and reports what the model arrived at, or why the replay
 * is refused. The checks that need no play come first: version, length, press count and the day's
 * generator state. Then the model is stepped from event to event, with each press applied once the
 * events due by its time have happened. The score, level and end are read from the model, as the
 * replay holds no such claims.
 */
#include "gameplay/run/ReplayPlayer.h"

#include "engine/base/Random.h"
#include "gameplay/run/DailyTrack.h"
#include "gameplay/run/RunModel.h"
#include "services/protocol/LeaderboardProtocol.h"

namespace {

ReplayResult refused(std::string code, std::string why) {
    ReplayResult result;
    result.refusalCode = std::move(code);
    result.refusal = std::move(why);
    return result;
}

} // namespace

ReplayResult ReplayPlayer::play(const Replay& replay, double limitSeconds) {
    if (replay.version != gameVersion()) {
        return refused(protocol::code::kWrongVersion,
                       "the replay was made by version " + replay.version +
                           " of the game; this is version " + gameVersion());
    }
    if (replay.lengthSeconds() > limitSeconds) {
        return refused(protocol::code::kTooLong, "the run is longer than the longest run accepted");
    }
    // The fixed allowance keeps very short runs from being refused: at 40 a second plus 40, a
    // one-second run may have 80 presses.
    const double pressLimit = kMaxPressesPerSecond * replay.lengthSeconds() + kPressAllowance;
    if (static_cast<double>(replay.presses.size()) > pressLimit) {
        return refused(protocol::code::kTooManyPresses,
                       "the run has more presses than a player can make");
    }

    if (replay.day && replay.generatorState != daily::generatorState(*replay.day)) {
        return refused(protocol::code::kNotTheDaysTrack,
                       "the run claims the daily track of " + daily::dateText(*replay.day) +
                           " but does not start from that day's track");
    }

    engine::Random random(replay.generatorState);
    RunModel run(random);
    // Nothing is shown: what happened is read from the model, and the events of each instant go.
    RunEvents events;
    // Steps to each event's own time, not straight to the given one. An event within kInstant
    // after that time still counts as due, so a landing at the moment of a press is played before
    // the press.
    const auto advanceTo = [&run, &events](double time) {
        while (!run.isGameOver() && run.nextEventTime() <= time + RunTimeline::kInstant) {
            events.clear();
            run.advanceTo(run.nextEventTime(), events);
        }
    };
    run.startGame(replay.startTime, replay.bestScoreAtStart, replay.day, events);
    std::vector<double> landings;
    landings.reserve(replay.presses.size());
    for (const ReplayPress& press : replay.presses) {
        const double time = replay.timeOf(press.tick);
        advanceTo(time);
        if (run.isGameOver()) {
            return refused(protocol::code::kPressesAfterEnd,
                           "the replay has presses after its run ended");
        }
        // Read before the swap, while the model still stands as the press found it.
        landings.push_back(run.hopLandingTime());
        run.swapColor(press.color, time, events);
    }
    // The claimed length is in whole microseconds and may fall just short of the true end; without
    // the slack the closing event could be missed and an honest run refused.
    advanceTo(replay.timeOf(replay.lengthTicks) + kEndSlack);
    if (!run.isGameOver()) {
        return refused(protocol::code::kRunsLonger,
                       "the run goes on past the length the replay claims");
    }
    ReplayResult result;
    result.accepted = true;
    result.score = run.score();
    result.level = run.level();
    result.platforms = run.runPlatformCount();
    result.stars = run.runStarsTaken();
    result.end = run.runEnd();
    result.recorded = run.recorder().replay();
    // Taken from the model's own recording, so it must follow the line above; a replay claiming
    // more time than the run lasted gains nothing by it.
    result.seconds = result.recorded.lengthSeconds();
    result.pressLandings = std::move(landings);
    return result;
}
