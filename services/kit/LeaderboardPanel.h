// LeaderboardPanel: the words of the leaderboard panel, which always says whose board it shows:
// the online board (the best runs of every player, as the server played them again, with the
// player's own rank) or the offline one (this device's best scores), and why it is offline when a
// server was set but could not be reached; the same for the board of a day of the daily track.
// The rows whose run the server keeps can be watched. Pure; any thread. Depends on the protocol's
// board types.
#pragma once

#include "services/kit/OfflineRecords.h"
#include "services/protocol/LeaderboardProtocol.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct LeaderboardPanel {
    // Whose board this is, one short line.
    std::string source;
    // One line a row, best first.
    std::string rows;
    // The lines of `rows` (from 0) that can be tapped to watch their run: the run's id on the
    // server and the words that name it while it is watched.
    struct Watchable {
        std::size_t line = 0;
        std::string run;
        std::string title;
        bool operator==(const Watchable&) const = default;
    };
    std::vector<Watchable> watchable;

    static LeaderboardPanel online(const protocol::Board& board);
    // The board of one day's track; `today`: the day whose run can still enter it.
    static LeaderboardPanel day(const protocol::Board& board, const std::string& date, bool today);
    // `unreachable`: a server is set, but it did not answer.
    static LeaderboardPanel offline(const std::vector<LeaderboardEntry>& entries, bool unreachable);
    // A day's board without the server's word: the player's own best of today, when it is today.
    static LeaderboardPanel offlineDay(const std::string& date, bool today, std::int32_t best,
                                       bool unreachable);
    // While the online board is being asked for.
    static LeaderboardPanel connecting();
};

} // namespace kit
