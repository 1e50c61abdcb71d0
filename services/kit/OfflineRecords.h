// OfflineRecords: the offline leaderboard and achievements, kept in the game's store (save.db)
// under keys of their own, "kit.leaderboard.<board>.<i>.score" / ".date" and
// "kit.achievement.<id>" (the date it was unlocked); the engine's store holds keys, not tables.
// Each change is flushed at once. Frame thread only (the store is not thread-safe).
// Depends on the engine store and clock.
#pragma once

#include <string>
#include <vector>

namespace kit {

struct LeaderboardEntry {
    int score = 0;
    std::string date;
};

class OfflineRecords {
public:
    // Adds a submitted score with today's date; returns whether it beats every earlier entry.
    bool submitScore(const std::string& board, int score);
    // Best first; ties keep the earlier entry first.
    std::vector<LeaderboardEntry> bestScores(const std::string& board, std::size_t limit) const;
    // True when the achievement was not unlocked before (it is now).
    bool unlock(const std::string& achievement);
    bool isUnlocked(const std::string& achievement) const;

    // The local date and time of the game's clock, "YYYY-MM-DD HH:MM".
    static std::string today();
};

} // namespace kit
