// LeaderboardPanel: the words of the leaderboard panel, which always says whose board it shows:
// the online board (the best runs of every player, as the server played them again, with the
// player's own rank) or the offline one (this device's best scores), and why it is offline when a
// server was set but could not be reached. Pure; any thread. Depends on the protocol's board types.
#pragma once

#include "services/kit/OfflineRecords.h"
#include "services/protocol/LeaderboardProtocol.h"

#include <string>
#include <vector>

namespace kit {

struct LeaderboardPanel {
    // Whose board this is, one short line.
    std::string source;
    // One line a row, best first.
    std::string rows;

    static LeaderboardPanel online(const protocol::Board& board);
    // `unreachable`: a server is set, but it did not answer.
    static LeaderboardPanel offline(const std::vector<LeaderboardEntry>& entries, bool unreachable);
    // While the online board is being asked for.
    static LeaderboardPanel connecting();
};

} // namespace kit
