// RunDigest: what makes two replays the same run, as one SHA-256 in hex: the generator's state
// at the start and every press with its time. The fields a copier could change without changing
// the run are left out: the start time (the whole run moved by a microsecond plays the same), the
// claimed length, the starting best and the version. Pure; any thread. Depends on Sha256.
#pragma once

#include "gameplay/run/Replay.h"

#include <string>

class RunDigest {
public:
    static std::string of(const Replay& replay);
    // The run's id on the board, from its digest: its first protocol::kRunIdLength hex digits.
    static std::string idOf(const std::string& digest);
    // The id of a replay's bytes; empty when they are no replay.
    static std::string idOfReplay(const std::string& replayBytes);
};
