// OfflineRecords: the offline leaderboard and achievements, kept in the game's store (save.db)
// under keys of their own, "kit.leaderboard.<board>.count", "kit.leaderboard.<board>.<i>.score" /
// ".date" (best first) and "kit.achievement.<id>" (the date it was unlocked); the engine's store
// holds keys, not tables. A board keeps its best kKeptScores entries. What is stored is outside
// input: a board whose count is out of range or with entries that make no sense is read without
// them, said in one log line and saved back repaired. Each change is flushed at once. Frame
// thread only (the store is not thread-safe). Depends on the engine store, clock and log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct LeaderboardEntry {
    int score = 0;
    std::string date;
};

class OfflineRecords {
public:
    static constexpr std::size_t kKeptScores = 10;
    // Earlier versions kept every entry; a longer board than this can only be damage.
    static constexpr std::int32_t kMaxStoredCount = 1000;
    // "YYYY-MM-DD HH:MM" is 16 bytes; a much longer date is damage.
    static constexpr std::size_t kMaxDateBytes = 32;

    // Adds a submitted score with today's date; returns whether it beats every earlier entry.
    bool submitScore(const std::string& board, int score);
    // Best first; ties keep the earlier entry first. Repairs a damaged board (see above).
    std::vector<LeaderboardEntry> bestScores(const std::string& board, std::size_t limit);
    // True when the achievement was not unlocked before (it is now).
    bool unlock(const std::string& achievement);
    bool isUnlocked(const std::string& achievement) const;

    // The local date and time of the game's clock, "YYYY-MM-DD HH:MM".
    static std::string today();

private:
    // The stored board, best first, at most kKeptScores; saved back when it was not so stored.
    std::vector<LeaderboardEntry> readBoard(const std::string& board);
    static void writeBoard(const std::string& board, const std::vector<LeaderboardEntry>& entries);
};

} // namespace kit
