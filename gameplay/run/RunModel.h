// RunModel: one run of the game as plain state and the rules that move it, with no scene, no SDL
// and no assets: score, level and tempo; the track (each platform's place at a time, row, color,
// kind, and the pick-up star); the hops and the landing judgement; the color the character
// wears; the star fields' timing; the run's record for its replay; and every draw of the
// generator a run makes, effects' included, in the order the game has always made them.
//
// Its steps carry the Game scene's names and each takes the game time it happens at; each adds
// what happened to a list of RunEvents for the scene to show. The waits between steps (the beat,
// a hop, a platform's way across, a star field's next star) are the run's own timers: the Game
// scene mirrors each with an action and hands it back with fire() at the exact time its engine
// gives; played alone (a replay, a judge, a test), advanceTo() fires them in the engine's order.
//
// The generator is the caller's: the process-wide one in the game, so that the services' draws
// and the gallery's follow the run's as ever; a generator of its own anywhere else, which makes a
// model safe to run on any thread beside others. One thread at a time per model. Depends on the
// engine's base types, TrackRules, the daily track and the replay's recorder.
#pragma once

#include "engine/base/Random.h"
#include "engine/base/Vec2.h"
#include "gameplay/run/PickupStar.h"
#include "gameplay/run/RunEvent.h"
#include "gameplay/run/RunRecorder.h"
#include "gameplay/run/RunTimeline.h"
#include "gameplay/run/TrackPlatform.h"

#include <cstdint>
#include <optional>
#include <vector>

class RunModel {
public:
    explicit RunModel(engine::Random& random);

    // The run begins (once), in color 1, with the opening hop and the first platform, from the
    // best score it is to beat; a run of the daily track names its day.
    void startGame(double time, std::int32_t bestScore, std::optional<std::int32_t> day,
                   RunEvents& events);
    void swapColor(int color, double time, RunEvents& events);
    void loopCall(double time, RunEvents& events);
    void spawnPlatform(double time, RunEvents& events);
    void playerFirstHop(double time, RunEvents& events);
    // False, and nothing happens, outside a run.
    bool playerHop(double time, RunEvents& events);
    bool playerHighHop(double time, RunEvents& events);
    void landingCheck(double time, RunEvents& events);
    void spawnFieldStar(StarField field, double time, RunEvents& events);

    // A timer the scene mirrors has come, at the time the scene's clock gives it; a timer that
    // has fired already is let be.
    void fire(RunTimerId timer, double time, RunEvents& events);
    // Played alone: fires every timer due up to `time`, in the engine's order.
    void advanceTo(double time, RunEvents& events);
    double nextEventTime() const { return timeline_.earliest(); }

    bool isStarted() const { return started_; }
    bool isGameOver() const { return gameIsOver_; }
    int score() const { return score_; }
    int level() const { return level_; }
    float travelTime() const { return travelTime_; }
    float beatInterval() const { return beatInterval_; }
    // The color the character wears, 0 before the run.
    int playerColor() const { return playerColor_; }
    double hopStartTime() const { return hopStartTime_; }
    // When the hop in flight lands; 0 before the run.
    double hopLandingTime() const { return hopLandingTime_; }
    int runPlatformCount() const { return runPlatformCount_; }
    int runStarsTaken() const { return runStarsTaken_; }
    RunEnd runEnd() const { return runEnd_; }
    // Every platform still on the track, oldest first.
    const std::vector<TrackPlatform>& platforms() const { return platforms_; }
    const RunRecorder& recorder() const { return recorder_; }
    // The color of the first platform, oldest first, that is under the character (come down
    // where the hop in flight lands) at `time`, as the landing judgement finds it; 0 when none
    // is.
    int colorUnderAt(double time) const;

private:
    void startHop(Hop hop, double duration, float lift, int flourish, double time,
                  RunEvents& events);
    int flourish();
    void levelUpCheck(double time, RunEvents& events);
    void gameOver(RunEnd end, double time, RunEvents& events);
    void starPickupTest(double time, RunEvents& events);
    void removePlatform(int id);
    void fireTimer(const RunTimeline::Timer& timer, double time, RunEvents& events);
    // A copy of the generator where the next `draws` draws begin, which the run then moves past.
    engine::Random setAside(int draws);
    engine::Rect playerBox() const;
    int firstUnder(double time, std::size_t lookedAt) const;

    engine::Random& random_;
    // The daily track's fireworks draw from this one.
    engine::Random fireworksRandom_;
    bool ownFireworks_ = false;
    RunTimeline timeline_;
    std::vector<RunTimeline::Timer> due_;
    RunRecorder recorder_;

    std::int32_t bestScore_ = 0;
    int score_ = 0;
    int level_ = 0;
    int previousLevel_ = 0;
    bool started_ = false;
    bool gameIsOver_ = false;
    bool newBestShown_ = false;
    RunEnd runEnd_ = RunEnd::None;
    int runStarsTaken_ = 0;
    float travelTime_ = 0.0f;
    float beatInterval_ = 0.0f;

    int playerColor_ = 0;
    // Where the character stands and how it is turned since its last landing, and where the hop
    // in flight brings it, turned how.
    engine::Vec2 playerSpot_;
    float playerRotation_ = 0.0f;
    engine::Vec2 hopTarget_;
    float hopRotation_ = 0.0f;
    double hopStartTime_ = 0.0;
    double hopLandingTime_ = 0.0;
    int hopSideToggle_ = 0;

    std::vector<TrackPlatform> platforms_;
    int nextPlatformId_ = 1;
    int lastPlatformColor_ = -1;
    int platformRowToggle_ = 0;
    int loopPlatformCount_ = 0;
    int runPlatformCount_ = 0;
    int starCountdown_ = track::kPlatformsBetweenStars;
    PickupStar star_;
};
