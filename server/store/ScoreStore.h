// ScoreStore: where the leaderboard lives: each player's best verified run (score, level, when,
// display name, the replay that proves it), the number of players at each score, from which
// ranks come without counting rows, and the digest of every run it has taken with the player
// who sent it, so that one run makes one entry however many ids send it. Ranks are shared by equal
// scores (1, 2, 2, 4); the order within a score is who got there first. Players are known by the
// SHA-256 of their id, never by the id itself. Every run taken is kept with its replay under the
// run's id, so that any run of a board can be watched. Each day of the daily track has its own
// board: one entry per player per day, the player's best run of that day, ranked as the game's
// board is. Two backends: sqlite/ (one file, the embedded default) and postgres/ (several server
// processes on one database). Every call is one transaction; a failed one throws StoreError and
// leaves nothing half written. Implementations are safe to call from many threads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct BoardEntry {
    std::int64_t rank = 0;
    std::string name;
    std::int32_t score = 0;
    std::int32_t level = 0;
    std::int64_t achievedAt = 0; // microseconds since the epoch, when the server accepted it
    bool you = false;            // the asking player's own entry
    std::string runId;           // the kept run's id; empty for a run kept before ids were
};

struct VerifiedRun {
    std::string playerHash; // 64 hex digits
    std::string name;
    std::int32_t score = 0;
    std::int32_t level = 0;
    std::int64_t achievedAt = 0;
    std::string replay; // the replay's bytes
    std::string digest; // what makes it the same run as another (RunDigest)
    std::string runId;  // under which its replay is kept (RunDigest::idOf)
    // The day whose board the run also enters: a run of that day's track, sent while the day's
    // board takes runs.
    std::optional<std::int32_t> day;
};

struct SubmitOutcome {
    // Another player sent this run first; nothing was written.
    bool duplicate = false;
    bool newBest = false;
    BoardEntry best; // the player's best after the submission, with its rank
    // With a run for a day's board: whether it is the player's new best of the day, and that best.
    bool newDayBest = false;
    std::optional<BoardEntry> dayBest;
};

// What POST /v1/me shows a player, read at one moment.
struct Standing {
    std::optional<BoardEntry> best; // the player's own entry; nothing for a player with no run
    std::int64_t players = 0;
    std::vector<BoardEntry> around;
};

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScoreStore {
public:
    virtual ~ScoreStore() = default;

    // Keeps the run when it beats the player's best (or is their first); the name is updated
    // either way. A run whose digest another player's run has is refused whole. An equal score
    // leaves the best as it was, with its time, so it keeps its place among the ties.
    // Committed before it returns.
    virtual SubmitOutcome submit(const VerifiedRun& run) = 0;
    virtual std::vector<BoardEntry> top(int count) = 0;
    virtual std::optional<BoardEntry> best(const std::string& playerHash) = 0;
    // Up to radius entries on each side of the player's, with the player's in the middle; empty
    // for a player with no run.
    virtual std::vector<BoardEntry> around(const std::string& playerHash, int radius) = 0;
    // The player's best, the number of players and the entries around, in one transaction.
    virtual Standing standing(const std::string& playerHash, int radius) = 0;
    // The best run's replay, for audits and tests; empty when the player has none.
    virtual std::string replayOf(const std::string& playerHash) = 0;
    virtual std::int64_t playerCount() = 0;

    // The board of a day of the daily track (days since 1970-01-01).
    virtual std::vector<BoardEntry> dayTop(std::int32_t day, int count) = 0;
    virtual std::optional<BoardEntry> dayBest(std::int32_t day, const std::string& playerHash) = 0;
    virtual std::int64_t dayPlayerCount(std::int32_t day) = 0;
    // A kept run's replay by the run's id; nothing when no run has that id.
    virtual std::optional<std::string> keptReplay(const std::string& runId) = 0;
    // How many calls may usefully run at once (its connections).
    virtual int concurrency() const = 0;

    // "sqlite:PATH" or a PostgreSQL address ("postgresql://..." or "host=... dbname=...").
    static std::unique_ptr<ScoreStore> open(const std::string& address);
};
