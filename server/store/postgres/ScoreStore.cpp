/*
 * Keeps the leaderboard in PostgreSQL through libpqxx. Each public call leases a connection from a
 * fixed set of slots, runs its work as one transaction, and gives the slot back; any standard
 * exception on the way comes out as a StoreError. Ranks are sums over the two count tables, so a
 * change to a player's score and the matching change to the counts must share a transaction. The
 * helpers that take a transaction neither commit nor lease, which lets submit() and standing()
 * combine several of them. The constructor creates the tables and fills in older rows before any
 * other call can run.
 */
#include "server/store/postgres/ScoreStore.h"

#include "server/RunDigest.h"

#include <algorithm>
#include <map>
#include <pqxx/pqxx>

namespace postgres {

namespace {

// Taken by every process that creates the tables, so that servers starting together do not race.
constexpr long kSchemaLock = 0x5A554E44;

// Runs at every start, so each statement must do nothing when its work is already done. neg_score
// holds the score negated: with it one ascending index gives the highest score first and the
// earliest time within a score, and a position on the board can be compared as a single row value.
// run_id in players may be null, since the column is added to tables that already have rows.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players (
  player_hash TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  score INTEGER NOT NULL,
  neg_score INTEGER NOT NULL,
  level INTEGER NOT NULL,
  achieved_at BIGINT NOT NULL,
  replay BYTEA NOT NULL
);
CREATE INDEX IF NOT EXISTS players_order ON players (neg_score, achieved_at, player_hash);
CREATE TABLE IF NOT EXISTS score_counts (
  score INTEGER PRIMARY KEY,
  players BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS run_digests (
  digest TEXT PRIMARY KEY,
  player_hash TEXT NOT NULL
);
ALTER TABLE players ADD COLUMN IF NOT EXISTS run_id TEXT;
CREATE TABLE IF NOT EXISTS kept_runs (
  run_id TEXT PRIMARY KEY,
  player_hash TEXT NOT NULL,
  replay BYTEA NOT NULL,
  kept_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS daily_bests (
  day INTEGER NOT NULL,
  player_hash TEXT NOT NULL,
  name TEXT NOT NULL,
  score INTEGER NOT NULL,
  neg_score INTEGER NOT NULL,
  level INTEGER NOT NULL,
  achieved_at BIGINT NOT NULL,
  run_id TEXT NOT NULL,
  PRIMARY KEY (day, player_hash)
);
CREATE INDEX IF NOT EXISTS daily_order ON daily_bests (day, neg_score, achieved_at, player_hash);
CREATE TABLE IF NOT EXISTS daily_score_counts (
  day INTEGER NOT NULL,
  score INTEGER NOT NULL,
  players BIGINT NOT NULL,
  PRIMARY KEY (day, score)
);
)";

// entryOf() reads these columns by position, so the order here and the indexes there change
// together. The caller appends the FROM clause; players and daily_bests both have all six columns.
constexpr const char* kEntryColumns =
    "SELECT name, score, level, achieved_at, player_hash, run_id ";

// Fills everything but the rank, which stays 0 until the caller works it out from the counts.
// asker is the player hash that marks an entry as the reader's own.
BoardEntry entryOf(const pqxx::row& row, const std::string& asker) {
    BoardEntry entry;
    entry.name = row[0].as<std::string>();
    entry.score = row[1].as<std::int32_t>();
    entry.level = row[2].as<std::int32_t>();
    entry.achievedAt = row[3].as<std::int64_t>();
    entry.you = row[4].as<std::string>() == asker;
    entry.runId = row[5].is_null() ? std::string() : row[5].as<std::string>();
    return entry;
}

// One more than this is the rank of the score. With one player at 300, two at 200 and one at 100,
// it gives 0, 1 and 3, so the ranks are 1, 2, 2, 4. For the top score SUM has no rows and yields
// null, which COALESCE turns into 0.
std::int64_t playersAbove(pqxx::transaction_base& txn, std::int32_t score) {
    return txn
        .exec_params1("SELECT COALESCE(SUM(players), 0) FROM score_counts WHERE score > $1",
                      score)[0]
        .as<std::int64_t>();
}

// Every entry's rank in one query, whatever scores they have: a board read is a few round trips
// to the database, not one per score shown.
void rankEntries(pqxx::transaction_base& txn, std::vector<BoardEntry>& entries) {
    if (entries.empty()) {
        return;
    }
    // Builds a PostgreSQL array literal such as "{300,200,200}", so that a list of any length
    // travels as one parameter. The size test leaves the comma out before the first number, when
    // only the brace is there.
    std::string scores = "{";
    for (const BoardEntry& entry : entries) {
        scores += (scores.size() > 1 ? "," : "") + std::to_string(entry.score);
    }
    scores += "}";
    std::map<std::int32_t, std::int64_t> rankOf;
    // DISTINCT folds equal scores into one row, and the inner sum counts the players above each,
    // so tied entries get the same rank.
    for (const pqxx::row& row : txn.exec_params(
             "SELECT s.score, COALESCE((SELECT SUM(players) FROM score_counts c "
             "WHERE c.score > s.score), 0) FROM (SELECT DISTINCT unnest($1::int[]) AS score) s",
             scores)) {
        rankOf[row[0].as<std::int32_t>()] = row[1].as<std::int64_t>() + 1;
    }
    // Each entry's score was in the list sent, so the map has a rank for it; the order of the
    // entries does not change.
    for (BoardEntry& entry : entries) {
        entry.rank = rankOf[entry.score];
    }
}

// Gives the player's entry with its rank, or nothing for a player without a row. Inside submit()
// it sees the changes that transaction has already made.
std::optional<BoardEntry> bestIn(pqxx::transaction_base& txn, const std::string& playerHash) {
    const pqxx::result rows = txn.exec_params(
        std::string(kEntryColumns) + "FROM players WHERE player_hash = $1", playerHash);
    if (rows.empty()) {
        return std::nullopt;
    }
    BoardEntry entry = entryOf(rows[0], playerHash);
    entry.rank = playersAbove(txn, entry.score) + 1;
    return entry;
}

// Adds change to the number of players at a score. The two values differ on purpose: a new row
// starts at max(change, 0), while an existing row moves by change itself. A first +1 therefore
// stores 1, and a -1 on a score without a row stores 0, not -1. A row that falls to 0 stays in the
// table and adds nothing to the sums.
void count(pqxx::transaction_base& txn, std::int32_t score, int change) {
    txn.exec_params("INSERT INTO score_counts (score, players) VALUES ($1, $2) "
                    "ON CONFLICT (score) DO UPDATE SET players = score_counts.players + $3",
                    score, std::max(change, 0), change);
}

// The same sum as playersAbove(), held to one day, so a day's ranks do not depend on the other
// boards.
std::int64_t dayPlayersAbove(pqxx::transaction_base& txn, std::int32_t day, std::int32_t score) {
    return txn
        .exec_params1("SELECT COALESCE(SUM(players), 0) FROM daily_score_counts "
                      "WHERE day = $1 AND score > $2",
                      day, score)[0]
        .as<std::int64_t>();
}

std::optional<BoardEntry> dayBestIn(pqxx::transaction_base& txn, std::int32_t day,
                                    const std::string& playerHash) {
    const pqxx::result rows = txn.exec_params(
        std::string(kEntryColumns) + "FROM daily_bests WHERE day = $1 AND player_hash = $2", day,
        playerHash);
    if (rows.empty()) {
        return std::nullopt;
    }
    BoardEntry entry = entryOf(rows[0], playerHash);
    entry.rank = dayPlayersAbove(txn, day, entry.score) + 1;
    return entry;
}

// Gives the bytes as lowercase hex, the text that decode($n, 'hex') in the queries turns back into
// BYTEA. Replays can hold any byte, zero included, so they do not go in as plain text.
std::string hexOf(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // A plain char may be signed, and a byte from 128 up would then give a negative index.
        // Byte 90 is 5 * 16 + 10 and becomes "5a".
        const auto byte = static_cast<unsigned char>(c);
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 15]);
    }
    return hex;
}

// The run as the player's best of the day, if it beats it (the row locked first); true when it did.
bool enterDay(pqxx::transaction_base& txn, std::int32_t day, const VerifiedRun& run) {
    // The lock keeps the old score from changing before its count is taken down. A first run of
    // the day has no row to lock; there submit() has already written or locked the player's row in
    // players, which holds back another run of the same player.
    const pqxx::result existing = txn.exec_params(
        "SELECT score FROM daily_bests WHERE day = $1 AND player_hash = $2 FOR UPDATE", day,
        run.playerHash);
    // An equal score counts as not better: the entry keeps its time, and with it its place among
    // the ties. Only the name follows the latest run.
    if (!existing.empty() && existing[0][0].as<std::int32_t>() >= run.score) {
        txn.exec_params("UPDATE daily_bests SET name = $3 WHERE day = $1 AND player_hash = $2", day,
                        run.playerHash, run.name);
        return false;
    }
    // The lower score's count first, as the game's board does, so no two wait on each other.
    const auto count = [&txn, day](std::int32_t score, int change) {
        txn.exec_params("INSERT INTO daily_score_counts (day, score, players) VALUES ($1, $2, $3) "
                        "ON CONFLICT (day, score) DO UPDATE SET "
                        "players = daily_score_counts.players + $4",
                        day, score, std::max(change, 0), change);
    };
    // A first run of the day only adds a player. A better one moves the player: from 200 to 300,
    // the count at 200 loses one and the count at 300 gains one, so the day's total stays the
    // same.
    if (!existing.empty()) {
        count(existing[0][0].as<std::int32_t>(), -1);
    }
    count(run.score, 1);
    // One statement serves both the first run of the day and a better one, replacing every column
    // but the key. neg_score has to be written along with score, as the board is sorted by it.
    txn.exec_params("INSERT INTO daily_bests (day, player_hash, name, score, neg_score, level, "
                    "achieved_at, run_id) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) "
                    "ON CONFLICT (day, player_hash) DO UPDATE SET name = excluded.name, "
                    "score = excluded.score, neg_score = excluded.neg_score, "
                    "level = excluded.level, achieved_at = excluded.achieved_at, "
                    "run_id = excluded.run_id",
                    day, run.playerHash, run.name, run.score, -run.score, run.level, run.achievedAt,
                    run.runId);
    return true;
}

// A board from before runs were kept: its best runs get their ids, and are kept as every later
// run is.
void keepEarlierBests(pqxx::transaction_base& txn) {
    for (const pqxx::row& row : txn.exec("SELECT player_hash, replay, achieved_at FROM players "
                                         "WHERE run_id IS NULL")) {
        const std::string replay(pqxx::binarystring(row[1]).str());
        const std::string runId = RunDigest::idOfReplay(replay);
        // A replay that yields no id leaves run_id null. Its entry is then shown with an empty run
        // id, and the row is looked at again at the next start.
        if (runId.empty()) {
            continue;
        }
        txn.exec_params("INSERT INTO kept_runs (run_id, player_hash, replay, kept_at) "
                        "VALUES ($1, $2, decode($3, 'hex'), $4) ON CONFLICT (run_id) DO NOTHING",
                        runId, row[0].as<std::string>(), hexOf(replay), row[2].as<std::int64_t>());
        txn.exec_params("UPDATE players SET run_id = $1 WHERE player_hash = $2", runId,
                        row[0].as<std::string>());
    }
    // Days' boards kept before their counts were.
    txn.exec("INSERT INTO daily_score_counts SELECT day, score, COUNT(*) FROM daily_bests "
             "WHERE NOT EXISTS (SELECT 1 FROM daily_score_counts) GROUP BY day, score");
}

// Reads a window of the board in its full order: score, then time, then hash. The hash settles
// ties in both score and time, so every player has one exact position. With radius 2, a player in
// tenth place gets places 8 to 12; near either end the window is shorter.
std::vector<BoardEntry> aroundIn(pqxx::transaction_base& txn, const std::string& playerHash,
                                 int radius) {
    std::vector<BoardEntry> entries;
    const pqxx::result self = txn.exec_params(
        "SELECT neg_score, achieved_at FROM players WHERE player_hash = $1", playerHash);
    if (self.empty()) {
        return entries;
    }
    const auto negScore = self[0][0].as<std::int32_t>();
    const auto at = self[0][1].as<std::int64_t>();
    // The nearest entries above the player are wanted, so the board is read backwards from the
    // player's position. An ascending order with this LIMIT would return the top of the board
    // instead. The reverse below puts them back in board order.
    for (const pqxx::row& row : txn.exec_params(
             std::string(kEntryColumns) +
                 "FROM players WHERE (neg_score, achieved_at, player_hash) < ($1, $2, $3) "
                 "ORDER BY neg_score DESC, achieved_at DESC, player_hash DESC LIMIT $4",
             negScore, at, playerHash, radius)) {
        entries.push_back(entryOf(row, playerHash));
    }
    std::reverse(entries.begin(), entries.end());
    // The comparison includes the player's own row, hence radius + 1 entries: the player and up to
    // radius after.
    for (const pqxx::row& row : txn.exec_params(
             std::string(kEntryColumns) +
                 "FROM players WHERE (neg_score, achieved_at, player_hash) >= ($1, $2, $3) "
                 "ORDER BY neg_score, achieved_at, player_hash LIMIT $4",
             negScore, at, playerHash, radius + 1)) {
        entries.push_back(entryOf(row, playerHash));
    }
    rankEntries(txn, entries);
    return entries;
}

// Each player is counted at exactly one score, so the sum is the number of players without a scan
// of their rows.
std::int64_t playerCountIn(pqxx::transaction_base& txn) {
    return txn.exec1("SELECT COALESCE(SUM(players), 0) FROM score_counts")[0].as<std::int64_t>();
}

} // namespace

// One connection taken from the pool for one call, and given back (or dropped when broken).
class ScoreStore::Lease {
public:
    // Blocks until a slot is free, with no time limit, so a thread that already holds a lease must
    // not ask for another. The slot returned last is taken first, which keeps a quiet server on
    // few connections while the other slots stay unconnected.
    explicit Lease(ScoreStore& store) : store_(store) {
        std::unique_lock lock(store.mutex_);
        store.returned_.wait(lock, [&store] { return !store.idle_.empty(); });
        connection_ = std::move(store.idle_.back());
        store.idle_.pop_back();
    }
    // The slot goes back even when its connection was dropped and it holds null. Otherwise each
    // failure would shrink the pool until every call waited forever.
    ~Lease() {
        std::lock_guard lock(store_.mutex_);
        store_.idle_.push_back(std::move(connection_));
        store_.returned_.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    // The connection, made anew when it is missing or broken.
    pqxx::connection& get() {
        // Connecting happens here, outside the pool's mutex, so a slow connect holds up only this
        // call. If it throws, the slot is still returned, empty.
        if (!connection_ || !connection_->is_open()) {
            connection_ = store_.connect();
        }
        return *connection_;
    }
    // Leaves the slot empty but still leased; the next get() on it connects again.
    void drop() { connection_.reset(); }

private:
    ScoreStore& store_;
    std::unique_ptr<pqxx::connection> connection_;
};

namespace {

// Runs the work in a transaction on a leased connection; every database failure becomes a
// StoreError, and a connection that broke is dropped so the next call connects again.
template <typename Work> auto withTransaction(pqxx::connection& connection, Work work) {
    // If the work or the commit throws, the transaction object is destroyed uncommitted and its
    // changes are rolled back. The result is handed out only after the commit, so it must be a
    // value that does not refer to the transaction.
    pqxx::work txn(connection);
    auto result = work(txn);
    txn.commit();
    return result;
}

} // namespace

ScoreStore::ScoreStore(std::string address) : address_(std::move(address)) {
    try {
        // Connecting at once makes a bad address or an unreachable database fail the construction
        // instead of the first request.
        auto first = connect();
        withTransaction(*first, [](pqxx::work& txn) {
            // The lock belongs to the transaction and is released when it ends, so it covers the
            // filling in of older rows as well as the tables. Another process waits here, then
            // finds the work done.
            txn.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLock);
            txn.exec(kSchema);
            keepEarlierBests(txn);
            // withTransaction() stores the result of the work in a variable, so the work has to
            // return something.
            return 0;
        });
        idle_.push_back(std::move(first));
        // The other slots start as null and connect when first leased. The loop starts at 1
        // because the connection used above fills the first slot.
        for (int i = 1; i < kPoolSize; ++i) {
            idle_.push_back(nullptr);
        }
    } catch (const std::exception& error) {
        throw StoreError(std::string("postgresql: ") + error.what());
    }
}

ScoreStore::~ScoreStore() = default;

std::unique_ptr<pqxx::connection> ScoreStore::connect() {
    return std::make_unique<pqxx::connection>(address_);
}

// The lease is taken outside the try block so that the handler can still reach it. By the time the
// handler runs, the transaction has been unwound, so drop() does not take the connection from
// under it. Every failure drops the connection, a failed statement as much as a lost link; the
// price is one reconnect.
template <typename Work> auto ScoreStore::transact(Work work) {
    Lease lease(*this);
    try {
        return withTransaction(lease.get(), work);
    } catch (const std::exception& error) {
        lease.drop();
        throw StoreError(std::string("postgresql: ") + error.what());
    }
}

// Claims the digest, keeps the replay, then updates the player's best with its counts, and last
// the day's board. An exception at any step undoes all of them, the claim on the digest included,
// so the same run can be sent again.
SubmitOutcome ScoreStore::submit(const VerifiedRun& run) {
    return transact([&run](pqxx::work& txn) {
        SubmitOutcome outcome;
        // A sender taking the same digest at the same moment waits here for the first one's
        // transaction, then sees its row.
        const pqxx::result taken =
            txn.exec_params("INSERT INTO run_digests (digest, player_hash) VALUES ($1, $2) "
                            "ON CONFLICT (digest) DO NOTHING RETURNING player_hash",
                            run.digest, run.playerHash);
        // No returned row means the digest was already taken, and the second query tells by whom.
        // The same player sending a run again goes on: the kept run is already there, an equal
        // score leaves the best alone, and the caller gets the current standing.
        if (taken.empty() &&
            txn.exec_params1("SELECT player_hash FROM run_digests WHERE digest = $1", run.digest)[0]
                    .as<std::string>() != run.playerHash) {
            outcome.duplicate = true;
            return outcome; // nothing was written
        }
        // The replay is kept whether or not the run beats the player's best. A run id that is
        // already there keeps its first row.
        txn.exec_params("INSERT INTO kept_runs (run_id, player_hash, replay, kept_at) "
                        "VALUES ($1, $2, decode($3, 'hex'), $4) ON CONFLICT (run_id) DO NOTHING",
                        run.runId, run.playerHash, hexOf(run.replay), run.achievedAt);
        // RETURNING gives a row only when the insert took place, so an empty result means the
        // player already has an entry. This decides between a first run and a comparison without a
        // separate check that another call could overtake.
        const pqxx::result inserted = txn.exec_params(
            "INSERT INTO players (player_hash, name, score, neg_score, level, achieved_at, "
            "replay, run_id) VALUES ($1, $2, $3, $4, $5, $6, decode($7, 'hex'), $8) "
            "ON CONFLICT (player_hash) DO NOTHING RETURNING player_hash",
            run.playerHash, run.name, run.score, -run.score, run.level, run.achievedAt,
            hexOf(run.replay), run.runId);
        if (!inserted.empty()) {
            count(txn, run.score, 1);
            outcome.newBest = true;
        } else {
            // The lock makes two runs of one player take turns. Without it both could read 200 as
            // the previous score, and the count at 200 would go down twice.
            const auto previous =
                txn.exec_params1("SELECT score FROM players WHERE player_hash = $1 FOR UPDATE",
                                 run.playerHash)[0]
                    .as<std::int32_t>();
            if (run.score > previous) {
                txn.exec_params("UPDATE players SET name = $2, score = $3, neg_score = $4, "
                                "level = $5, achieved_at = $6, replay = decode($7, 'hex'), "
                                "run_id = $8 WHERE player_hash = $1",
                                run.playerHash, run.name, run.score, -run.score, run.level,
                                run.achievedAt, hexOf(run.replay), run.runId);
                // The previous score is always the lower one here, so every move locks the count
                // rows in ascending order. Two players both going from 200 to 300 queue at 200
                // instead of each holding a row the other needs.
                count(txn, previous, -1);
                count(txn, run.score, 1);
                outcome.newBest = true;
            } else {
                txn.exec_params("UPDATE players SET name = $2 WHERE player_hash = $1",
                                run.playerHash, run.name);
            }
        }
        // Read after the writes, so the rank reflects this run. The row exists by now in either
        // branch; value_or only unwraps the optional.
        outcome.best = bestIn(txn, run.playerHash).value_or(BoardEntry{});
        // The day's board is judged apart from the overall best: a run of 200 by a player whose
        // best is 300 can still be the best of the day.
        if (run.day) {
            outcome.newDayBest = enterDay(txn, *run.day, run);
            outcome.dayBest = dayBestIn(txn, *run.day, run.playerHash);
        }
        return outcome;
    });
}

std::vector<BoardEntry> ScoreStore::dayTop(std::int32_t day, int count) {
    return transact([day, count](pqxx::work& txn) {
        std::vector<BoardEntry> entries;
        std::map<std::int32_t, std::int64_t> rankOf;
        for (const pqxx::row& row :
             txn.exec_params(std::string(kEntryColumns) +
                                 "FROM daily_bests WHERE day = $1 "
                                 "ORDER BY neg_score, achieved_at, player_hash LIMIT $2",
                             day, count)) {
            BoardEntry entry = entryOf(row, {});
            // The rank is asked for once per distinct score and reused for ties: 300, 200, 200,
            // 100 take three lookups for four entries. The board's result is already fetched in
            // full, so further queries can run inside the loop.
            auto found = rankOf.find(entry.score);
            if (found == rankOf.end()) {
                found =
                    rankOf.emplace(entry.score, dayPlayersAbove(txn, day, entry.score) + 1).first;
            }
            entry.rank = found->second;
            entries.push_back(std::move(entry));
        }
        return entries;
    });
}

std::optional<BoardEntry> ScoreStore::dayBest(std::int32_t day, const std::string& playerHash) {
    return transact(
        [day, &playerHash](pqxx::work& txn) { return dayBestIn(txn, day, playerHash); });
}

// A player has one entry per day and is counted at one score of it, so the sum is the number of
// players; a day without runs gives 0.
std::int64_t ScoreStore::dayPlayerCount(std::int32_t day) {
    return transact([day](pqxx::work& txn) {
        return txn
            .exec_params1("SELECT COALESCE(SUM(players), 0) FROM daily_score_counts "
                          "WHERE day = $1",
                          day)[0]
            .as<std::int64_t>();
    });
}

std::optional<std::string> ScoreStore::keptReplay(const std::string& runId) {
    // The return type is spelled out because the two returns have different types, nullopt and a
    // string. An unknown id therefore differs from a kept replay that is empty.
    return transact([&runId](pqxx::work& txn) -> std::optional<std::string> {
        const pqxx::result rows =
            txn.exec_params("SELECT replay FROM kept_runs WHERE run_id = $1", runId);
        if (rows.empty()) {
            return std::nullopt;
        }
        return std::string(pqxx::binarystring(rows[0][0]).str());
    });
}

std::vector<BoardEntry> ScoreStore::top(int count) {
    return transact([count](pqxx::work& txn) {
        std::vector<BoardEntry> entries;
        for (const pqxx::row& row :
             txn.exec_params(std::string(kEntryColumns) +
                                 "FROM players ORDER BY neg_score, achieved_at, player_hash "
                                 "LIMIT $1",
                             count)) {
            entries.push_back(entryOf(row, {}));
        }
        // The entries come out of the query in board order with rank 0; this sets all the ranks
        // together, within the same transaction.
        rankEntries(txn, entries);
        return entries;
    });
}

std::optional<BoardEntry> ScoreStore::best(const std::string& playerHash) {
    return transact([&playerHash](pqxx::work& txn) { return bestIn(txn, playerHash); });
}

std::vector<BoardEntry> ScoreStore::around(const std::string& playerHash, int radius) {
    return transact(
        [&playerHash, radius](pqxx::work& txn) { return aroundIn(txn, playerHash, radius); });
}

Standing ScoreStore::standing(const std::string& playerHash, int radius) {
    return transact([&playerHash, radius](pqxx::work& txn) {
        Standing standing;
        standing.around = aroundIn(txn, playerHash, radius);
        // The window always includes the player's own row, already ranked, so the best is picked
        // out of it without another query. For a player with no run the window is empty, and best
        // stays unset while the number of players is still filled in.
        for (const BoardEntry& entry : standing.around) {
            if (entry.you) {
                standing.best = entry;
            }
        }
        standing.players = playerCountIn(txn);
        return standing;
    });
}

std::string ScoreStore::replayOf(const std::string& playerHash) {
    return transact([&playerHash](pqxx::work& txn) {
        const pqxx::result rows =
            txn.exec_params("SELECT replay FROM players WHERE player_hash = $1", playerHash);
        // binarystring turns the BYTEA column back into the raw bytes that submit() sent as hex.
        return rows.empty() ? std::string() : std::string(pqxx::binarystring(rows[0][0]).str());
    });
}

std::int64_t ScoreStore::playerCount() {
    return transact([](pqxx::work& txn) { return playerCountIn(txn); });
}

} // namespace postgres
