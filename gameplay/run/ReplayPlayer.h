// ReplayPlayer: plays a recorded run again by the run's rules alone (RunModel, no scene, no
// drawing, no sound, nothing saved), as fast as the run's own events allow: the run starts at its
// recorded time from its recorded generator state, each press is applied at its time, and the
// model's timers fire in between. The result is the score, level and end the rules give, whatever
// the replay claims.
// A replay of another game version is refused, never scored; so is one whose run goes on past
// the length it claims or past the given limit, one with presses after its run ended, one with
// more presses than a player's fingers make, and a run of the daily track whose generator state
// is not its day's. A daily run is played by the daily track's rules.
// Pure: each play has a generator and a model of its own, so any number of threads may play at
// once. Depends on RunModel, the daily track and the protocol's refusal codes.
#pragma once

#include "gameplay/run/Replay.h"
#include "gameplay/run/RunEnd.h"

#include <string>
#include <vector>

struct ReplayResult {
    bool accepted = false;
    std::string refusal; // why not, when not accepted
    std::string refusalCode;
    int score = 0;
    int level = 0;
    int platforms = 0;
    int stars = 0;
    RunEnd end = RunEnd::None;
    double seconds = 0.0; // game time from the start to the end
    Replay recorded;      // the re-played run as its own model recorded it
    // For each press of the replay, the game time at which the hop in flight when it came lands.
    std::vector<double> pressLandings;
};

class ReplayPlayer {
public:
    // Presses beyond this many per second of the run's length (plus a few) are not a player's.
    static constexpr double kMaxPressesPerSecond = 40.0;
    static constexpr double kPressAllowance = 40.0;
    // The end may come this much after the claimed length's last microsecond.
    static constexpr double kEndSlack = 1.0e-3;

    // The version of the game this build is; only its replays are played.
    static const char* gameVersion() { return ZUNDRA_VERSION; }

    // Plays the replay; runs longer than limitSeconds of game time are refused unplayed.
    static ReplayResult play(const Replay& replay, double limitSeconds);
};
