// ReplayPlayer: plays a recorded run again, headless and as fast as the game's own events allow:
// a fresh Game scene on the Director, the run started at its recorded time from its recorded
// generator state, each press applied at its time, and the world advanced from event to event in
// between (no frames, no drawing, no effect sprites, no sound, nothing saved but to a memory
// store). The result is the score, level and end the game's own rules give, whatever the replay
// claims.
// A replay of another game version is refused, never scored; so is one whose run goes on past
// the length it claims or past the given limit, one with presses after its run ended, one with
// more presses than a player's fingers make, and a run of the daily track whose generator state
// is not its day's. A daily run is played by the daily track's rules.
// It takes over the process's Director, store, audio and services kit for each re-play (a
// measuring view is installed when there is none), so it runs alone on the frame thread, in a
// process made for it (a server, a test, a tool). Depends on the Game scene and the engine.
#pragma once

#include "gameplay/Game.h"
#include "gameplay/Replay.h"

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
    Replay recorded;      // the re-played run as its own game recorded it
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

private:
    static void prepareWorld(const Replay& replay);
    static Game* openGame(const Replay& replay);
    static void advanceTo(double time);
};
