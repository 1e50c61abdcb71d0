// postgres::ScoreStore: the leaderboard in PostgreSQL, for a real deployment: any number of
// server processes may share one database, since each submission is one transaction that locks
// only its player's row and the count rows of the scores it moves between (always the lower
// score first, so two submissions never wait on each other in a circle). A small pool of
// connections serves the request threads; a broken connection is made anew on its next use.
// Depends on libpqxx.
#pragma once

#include "server/store/ScoreStore.h"

#include <condition_variable>
#include <mutex>
#include <pqxx/connection>

namespace postgres {

class ScoreStore final : public ::ScoreStore {
public:
    static constexpr int kPoolSize = 4;

    explicit ScoreStore(std::string address);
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
    int concurrency() const override { return kPoolSize; }

private:
    class Lease;
    std::unique_ptr<pqxx::connection> connect();
    // Runs the work in one transaction on a pooled connection; failures become StoreError.
    template <typename Work> auto transact(Work work);

    std::string address_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
};

} // namespace postgres
