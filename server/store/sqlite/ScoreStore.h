// sqlite::ScoreStore: the leaderboard in one SQLite file, nothing to set up. WAL journal with
// synchronous=FULL, so a submission that has returned survives a killed process; writes take
// the file's write lock at once (BEGIN IMMEDIATE) and wait up to five seconds for another
// process holding it, so several server processes may share one file on one machine.
// One connection, used under a lock. Depends on SQLite 3.
#pragma once

#include "server/store/ScoreStore.h"

#include <mutex>

struct sqlite3;

namespace sqlite {

class ScoreStore final : public ::ScoreStore {
public:
    explicit ScoreStore(const std::string& path);
    ~ScoreStore() override;
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;

    SubmitOutcome submit(const VerifiedRun& run) override;
    std::vector<BoardEntry> top(int count) override;
    std::optional<BoardEntry> best(const std::string& playerHash) override;
    std::vector<BoardEntry> around(const std::string& playerHash, int radius) override;
    Standing standing(const std::string& playerHash, int radius) override;
    std::string replayOf(const std::string& playerHash) override;
    std::int64_t playerCount() override;
    std::vector<BoardEntry> dayTop(std::int32_t day, int count) override;
    std::optional<BoardEntry> dayBest(std::int32_t day, const std::string& playerHash) override;
    std::int64_t dayPlayerCount(std::int32_t day) override;
    std::optional<std::string> keptReplay(const std::string& runId) override;
    int concurrency() const override { return 1; }

private:
    class Statement;
    void execute(const char* sql);
    std::int64_t playersAbove(std::int32_t score);
    void rankEntries(std::vector<BoardEntry>& entries);
    std::optional<BoardEntry> bestLocked(const std::string& playerHash);
    void keepEarlierBests();
    // The run as the player's best of the day, if it beats it; true when it did.
    bool enterDay(std::int32_t day, const VerifiedRun& run);
    std::int64_t dayPlayersAbove(std::int32_t day, std::int32_t score);
    std::optional<BoardEntry> dayBestLocked(std::int32_t day, const std::string& playerHash);
    std::vector<BoardEntry> aroundLocked(const std::string& playerHash, int radius);
    std::int64_t playerCountLocked();

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

} // namespace sqlite
