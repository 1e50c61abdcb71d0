/*
 * Keeps the leaderboard in one SQLite database through a single connection, db_, which the public
 * methods use one at a time under mutex_. Opening creates the tables and brings an older board up
 * to date before any query can run. A submission is one transaction that writes the run's digest,
 * its replay, the player's best and, if the run has a day, that day's best. Along with each best
 * it moves a count of players per score, and ranks and player totals are read from those counts
 * rather than from the player rows. Private helpers take no lock themselves and rely on their
 * caller holding it. SQLite failures surface as StoreError.
 */
#include "server/store/sqlite/ScoreStore.h"

#include "server/RunDigest.h"

#include <algorithm>
#include <map>
#include <sqlite3.h>

namespace sqlite {

namespace {

// How long SQLite keeps retrying a lock held by another connection, here five seconds, before the
// call fails and becomes a StoreError.
constexpr int kBusyTimeoutMs = 5000;

// neg_score orders the board in one direction on every column: (-score, achieved_at, hash).
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players (
  player_hash TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  score INTEGER NOT NULL,
  neg_score INTEGER NOT NULL,
  level INTEGER NOT NULL,
  achieved_at INTEGER NOT NULL,
  replay BLOB NOT NULL
);
CREATE INDEX IF NOT EXISTS players_order ON players (neg_score, achieved_at, player_hash);
CREATE TABLE IF NOT EXISTS score_counts (
  score INTEGER PRIMARY KEY,
  players INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS run_digests (
  digest TEXT PRIMARY KEY,
  player_hash TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS kept_runs (
  run_id TEXT PRIMARY KEY,
  player_hash TEXT NOT NULL,
  replay BLOB NOT NULL,
  kept_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS daily_bests (
  day INTEGER NOT NULL,
  player_hash TEXT NOT NULL,
  name TEXT NOT NULL,
  score INTEGER NOT NULL,
  neg_score INTEGER NOT NULL,
  level INTEGER NOT NULL,
  achieved_at INTEGER NOT NULL,
  run_id TEXT NOT NULL,
  PRIMARY KEY (day, player_hash)
);
CREATE INDEX IF NOT EXISTS daily_order ON daily_bests (day, neg_score, achieved_at, player_hash);
CREATE TABLE IF NOT EXISTS daily_score_counts (
  day INTEGER NOT NULL,
  score INTEGER NOT NULL,
  players INTEGER NOT NULL,
  PRIMARY KEY (day, score)
);
)";

// Statement::entry reads these by position, so their order must change together with it. Both
// players and daily_bests have all six columns, which lets one list serve both boards.
constexpr const char* kEntryColumns = "name, score, level, achieved_at, player_hash, run_id";

} // namespace

// Owns one prepared statement and finalizes it when the scope ends, including when an exception
// passes through. Parameters are numbered from 1 and result columns from 0, as in SQLite itself.
// The bind calls return the statement so that they can be chained into step(). A writing statement
// has no effect until step() runs it.
class ScoreStore::Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    // A copy would finalize the same handle a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t value) {
        check(sqlite3_bind_int64(statement_, index, value));
        return *this;
    }
    Statement& bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy during the call, so a temporary such as
        // unkept.text(0) may be passed and be gone before step() runs.
        check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bindBlob(int index, const std::string& bytes) {
        // Bound as a blob with an explicit length, so zero bytes inside a replay are kept.
        check(sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row.
    bool step() {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW) {
            return true;
        }
        // Besides a row, only SQLITE_DONE is a normal end. A busy database, a broken constraint or
        // an I/O error lands here and throws, which makes the surrounding transaction roll back.
        if (result != SQLITE_DONE) {
            throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
        }
        return false;
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string text(int column) const {
        // Serves TEXT and BLOB columns alike. The pointer is fetched before the length, the order
        // SQLite advises, and the bytes are copied because SQLite may reuse them at the next step.
        // NULL and zero-length values both come back as an empty string.
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return data == nullptr ? std::string()
                               : std::string(data, static_cast<std::size_t>(
                                                       sqlite3_column_bytes(statement_, column)));
    }
    // Builds an entry from the current row of a kEntryColumns query, marking it as the asker's own
    // when the hashes match. The rank is not in the row: the caller must fill it in from the score
    // counts.
    BoardEntry entry(const std::string& asker) const {
        BoardEntry entry;
        entry.name = text(0);
        entry.score = static_cast<std::int32_t>(integer(1));
        entry.level = static_cast<std::int32_t>(integer(2));
        entry.achievedAt = integer(3);
        entry.you = text(4) == asker;
        entry.runId = text(5);
        return entry;
    }

private:
    void check(int result) const {
        if (result != SQLITE_OK) {
            throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
        }
    }
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

ScoreStore::ScoreStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and the message belongs to
        // it. The text is therefore copied before the handle is closed.
        const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw StoreError("sqlite: cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    try {
        execute("PRAGMA journal_mode=WAL");
        execute("PRAGMA synchronous=FULL");
        // Takes the write lock at once, so two processes opening the same old database cannot both
        // find run_id absent and both try to add it.
        execute("BEGIN IMMEDIATE");
        execute(kSchema);
        keepEarlierBests();
        execute("COMMIT");
    } catch (const StoreError&) {
        // The destructor does not run for an object whose constructor throws, so the handle is
        // closed here. Closing also rolls back a transaction still open, leaving the database as
        // it was before BEGIN.
        sqlite3_close(db_);
        throw;
    }
}

// A board from before runs were kept: its best runs get their ids, and are kept as every later
// run is.
void ScoreStore::keepEarlierBests() {
    // kSchema creates players without run_id, so a brand new database passes through this step
    // too. The column must exist before any query that uses kEntryColumns on players.
    Statement column(db_,
                     "SELECT COUNT(*) FROM pragma_table_info('players') WHERE name = 'run_id'");
    if (column.step() && column.integer(0) == 0) {
        execute("ALTER TABLE players ADD COLUMN run_id TEXT");
    }
    // Rows that already have an id are passed over, which makes the work repeatable at every
    // opening. The count refill at the end is likewise skipped once daily_score_counts holds any
    // row.
    Statement unkept(db_, "SELECT player_hash, replay, achieved_at FROM players "
                          "WHERE run_id IS NULL");
    while (unkept.step()) {
        const std::string runId = RunDigest::idOfReplay(unkept.text(1));
        // No id could be made from this replay. Its run_id stays NULL, so the row is tried again
        // at the next opening and meanwhile reads as an empty runId.
        if (runId.empty()) {
            continue;
        }
        Statement keep(db_, "INSERT INTO kept_runs (run_id, player_hash, replay, kept_at) "
                            "VALUES (?, ?, ?, ?) ON CONFLICT (run_id) DO NOTHING");
        keep.bind(1, runId).bind(2, unkept.text(0)).bindBlob(3, unkept.text(1));
        keep.bind(4, unkept.integer(2)).step();
        Statement named(db_, "UPDATE players SET run_id = ? WHERE player_hash = ?");
        named.bind(1, runId).bind(2, unkept.text(0)).step();
    }
    // Days' boards kept before their counts were.
    execute("INSERT INTO daily_score_counts SELECT day, score, COUNT(*) FROM daily_bests "
            "WHERE NOT EXISTS (SELECT 1 FROM daily_score_counts) GROUP BY day, score");
}

ScoreStore::~ScoreStore() {
    sqlite3_close(db_);
}

void ScoreStore::execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is allocated by SQLite and must go back through sqlite3_free, so it is
        // copied into a string first.
        const std::string why = error != nullptr ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw StoreError("sqlite: " + why);
    }
}

// Adds up the counts of all higher scores; a rank is this number plus one. With scores 500, 400,
// 400 and 300, both players at 400 have one player above them and share rank 2, while 300 has
// three above and is rank 4. SUM over no rows is NULL, which COALESCE turns into 0 for the leader.
std::int64_t ScoreStore::playersAbove(std::int32_t score) {
    Statement above(db_, "SELECT COALESCE(SUM(players), 0) FROM score_counts WHERE score > ?");
    above.bind(1, score);
    return above.step() ? above.integer(0) : 0;
}

void ScoreStore::rankEntries(std::vector<BoardEntry>& entries) {
    // Equal scores share a rank, so the sum is queried once per distinct score in the list.
    std::map<std::int32_t, std::int64_t> rankOf;
    for (BoardEntry& entry : entries) {
        auto found = rankOf.find(entry.score);
        if (found == rankOf.end()) {
            found = rankOf.emplace(entry.score, playersAbove(entry.score) + 1).first;
        }
        entry.rank = found->second;
    }
}

SubmitOutcome ScoreStore::submit(const VerifiedRun& run) {
    std::lock_guard lock(mutex_);
    // Stands outside the try block: if it fails, no transaction has begun and there is nothing to
    // roll back. Taking the write lock here also means that the scores read below cannot be
    // changed by another process before COMMIT.
    execute("BEGIN IMMEDIATE");
    try {
        SubmitOutcome outcome;
        Statement sender(db_, "SELECT player_hash FROM run_digests WHERE digest = ?");
        sender.bind(1, run.digest);
        // Only a digest first sent by a different player counts as a duplicate. The same player
        // sending a run again goes on: the inserts below do nothing, and the equal score is no new
        // best.
        if (sender.step() && sender.text(0) != run.playerHash) {
            execute("ROLLBACK");
            outcome.duplicate = true;
            return outcome;
        }
        Statement taken(db_, "INSERT INTO run_digests (digest, player_hash) VALUES (?, ?) "
                             "ON CONFLICT (digest) DO NOTHING");
        taken.bind(1, run.digest).bind(2, run.playerHash).step();
        Statement kept(db_, "INSERT INTO kept_runs (run_id, player_hash, replay, kept_at) "
                            "VALUES (?, ?, ?, ?) ON CONFLICT (run_id) DO NOTHING");
        kept.bind(1, run.runId).bind(2, run.playerHash).bindBlob(3, run.replay);
        kept.bind(4, run.achievedAt).step();
        Statement existing(db_, "SELECT score FROM players WHERE player_hash = ?");
        existing.bind(1, run.playerHash);
        // Read before the row is overwritten, since the old score tells which count to lower.
        const bool known = existing.step();
        const auto previous = static_cast<std::int32_t>(known ? existing.integer(0) : 0);
        // The inserted value and the added value differ on purpose. With change 1, a new score
        // starts at 1 and an existing one grows by 1. With change -1, an existing count drops by
        // 1, while a missing row would start at 0 instead of -1.
        const auto count = [this](std::int32_t score, int change) {
            Statement counted(db_, "INSERT INTO score_counts (score, players) VALUES (?, ?) "
                                   "ON CONFLICT (score) DO UPDATE SET players = players + ?");
            counted.bind(1, score).bind(2, std::max(change, 0)).bind(3, change).step();
        };
        // An equal score does not replace the best, so the earlier achieved_at stands and keeps
        // its place among ties.
        if (!known || run.score > previous) {
            Statement keep(db_, "INSERT INTO players (player_hash, name, score, neg_score, level, "
                                "achieved_at, replay, run_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                                "ON CONFLICT (player_hash) DO UPDATE SET name = excluded.name, "
                                "score = excluded.score, neg_score = excluded.neg_score, "
                                "level = excluded.level, achieved_at = excluded.achieved_at, "
                                "replay = excluded.replay, run_id = excluded.run_id");
            // The score is widened before it is negated, so even the lowest 32-bit value has a
            // negative that fits. neg_score must always be written together with score, because
            // the board is ordered by it.
            keep.bind(1, run.playerHash)
                .bind(2, run.name)
                .bind(3, run.score)
                .bind(4, -std::int64_t{run.score})
                .bind(5, run.level)
                .bind(6, run.achievedAt)
                .bindBlob(7, run.replay)
                .bind(8, run.runId)
                .step();
            // Keeps each player counted exactly once. Going from 300 to 450 lowers the count at
            // 300 and raises the one at 450; a first run only raises.
            if (known) {
                count(previous, -1);
            }
            count(run.score, 1);
            outcome.newBest = true;
        } else {
            Statement rename(db_, "UPDATE players SET name = ? WHERE player_hash = ?");
            rename.bind(1, run.name).bind(2, run.playerHash).step();
        }
        // Read after the writes and inside the same transaction, so the rank already reflects this
        // run.
        outcome.best = bestLocked(run.playerHash).value_or(BoardEntry{});
        if (run.day) {
            // Judged apart from the all-time best: a run can lead the player's day without beating
            // their record. The day's row is written first so that dayBestLocked reads the result.
            outcome.newDayBest = enterDay(*run.day, run);
            outcome.dayBest = dayBestLocked(*run.day, run.playerHash);
        }
        execute("COMMIT");
        return outcome;
    } catch (const StoreError&) {
        // Undoes the digest along with everything else, so a failed submission can be sent again
        // as if it were new.
        execute("ROLLBACK");
        throw;
    }
}

// Applies submit's rules to one day's board and returns whether the day's best improved. It must
// run inside submit's transaction, as the row and its counts have to change together.
bool ScoreStore::enterDay(std::int32_t day, const VerifiedRun& run) {
    Statement existing(db_, "SELECT score FROM daily_bests WHERE day = ? AND player_hash = ?");
    existing.bind(1, day).bind(2, run.playerHash);
    const bool known = existing.step();
    const auto previous = static_cast<std::int32_t>(known ? existing.integer(0) : 0);
    if (known && previous >= run.score) {
        Statement rename(db_, "UPDATE daily_bests SET name = ? WHERE day = ? AND player_hash = ?");
        rename.bind(1, run.name).bind(2, day).bind(3, run.playerHash).step();
        return false;
    }
    // Works like the counter in submit, keyed by day as well. A score that its last player leaves
    // keeps a row with 0, which adds nothing to the sums.
    const auto count = [this, day](std::int32_t score, int change) {
        Statement counted(db_, "INSERT INTO daily_score_counts (day, score, players) "
                               "VALUES (?, ?, ?) ON CONFLICT (day, score) "
                               "DO UPDATE SET players = players + ?");
        counted.bind(1, day).bind(2, score).bind(3, std::max(change, 0)).bind(4, change).step();
    };
    if (known) {
        count(previous, -1);
    }
    count(run.score, 1);
    Statement keep(db_, "INSERT INTO daily_bests (day, player_hash, name, score, neg_score, level, "
                        "achieved_at, run_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                        "ON CONFLICT (day, player_hash) DO UPDATE SET name = excluded.name, "
                        "score = excluded.score, neg_score = excluded.neg_score, "
                        "level = excluded.level, achieved_at = excluded.achieved_at, "
                        "run_id = excluded.run_id");
    keep.bind(1, day).bind(2, run.playerHash).bind(3, run.name).bind(4, run.score);
    keep.bind(5, -std::int64_t{run.score}).bind(6, run.level).bind(7, run.achievedAt);
    keep.bind(8, run.runId).step();
    return true;
}

std::int64_t ScoreStore::dayPlayersAbove(std::int32_t day, std::int32_t score) {
    Statement above(db_, "SELECT COALESCE(SUM(players), 0) FROM daily_score_counts "
                         "WHERE day = ? AND score > ?");
    above.bind(1, day).bind(2, score);
    return above.step() ? above.integer(0) : 0;
}

std::optional<BoardEntry> ScoreStore::dayBestLocked(std::int32_t day,
                                                    const std::string& playerHash) {
    // The joined SQL is a temporary that lives until this declaration ends; preparing the
    // statement in the constructor is its only use.
    Statement row(db_, (std::string("SELECT ") + kEntryColumns +
                        " FROM daily_bests WHERE day = ? AND player_hash = ?")
                           .c_str());
    row.bind(1, day).bind(2, playerHash);
    if (!row.step()) {
        return std::nullopt;
    }
    BoardEntry entry = row.entry(playerHash);
    entry.rank = dayPlayersAbove(day, entry.score) + 1;
    return entry;
}

std::vector<BoardEntry> ScoreStore::dayTop(std::int32_t day, int count) {
    std::lock_guard lock(mutex_);
    Statement rows(db_, (std::string("SELECT ") + kEntryColumns +
                         " FROM daily_bests WHERE day = ? "
                         "ORDER BY neg_score, achieved_at, player_hash LIMIT ?")
                            .c_str());
    rows.bind(1, day).bind(2, count);
    std::vector<BoardEntry> entries;
    // Ranks are cached per score here because rankEntries reads the all-time counts, which would
    // give wrong places on a day's board.
    std::map<std::int32_t, std::int64_t> rankOf;
    while (rows.step()) {
        BoardEntry entry = rows.entry({});
        auto found = rankOf.find(entry.score);
        if (found == rankOf.end()) {
            found = rankOf.emplace(entry.score, dayPlayersAbove(day, entry.score) + 1).first;
        }
        entry.rank = found->second;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<BoardEntry> ScoreStore::dayBest(std::int32_t day, const std::string& playerHash) {
    std::lock_guard lock(mutex_);
    return dayBestLocked(day, playerHash);
}

std::int64_t ScoreStore::dayPlayerCount(std::int32_t day) {
    std::lock_guard lock(mutex_);
    Statement row(db_, "SELECT COALESCE(SUM(players), 0) FROM daily_score_counts WHERE day = ?");
    row.bind(1, day);
    return row.step() ? row.integer(0) : 0;
}

std::optional<std::string> ScoreStore::keptReplay(const std::string& runId) {
    std::lock_guard lock(mutex_);
    Statement row(db_, "SELECT replay FROM kept_runs WHERE run_id = ?");
    row.bind(1, runId);
    if (!row.step()) {
        // An unknown run gives nullopt, which stays distinct from a stored replay that is empty.
        return std::nullopt;
    }
    return row.text(0);
}

std::optional<BoardEntry> ScoreStore::bestLocked(const std::string& playerHash) {
    Statement row(
        db_,
        (std::string("SELECT ") + kEntryColumns + " FROM players WHERE player_hash = ?").c_str());
    row.bind(1, playerHash);
    if (!row.step()) {
        return std::nullopt;
    }
    BoardEntry entry = row.entry(playerHash);
    entry.rank = playersAbove(entry.score) + 1;
    return entry;
}

std::optional<BoardEntry> ScoreStore::best(const std::string& playerHash) {
    std::lock_guard lock(mutex_);
    return bestLocked(playerHash);
}

std::vector<BoardEntry> ScoreStore::top(int count) {
    std::lock_guard lock(mutex_);
    // The sort columns match the players_order index, so SQLite can read the leaders straight from
    // it. The hash settles ties of score and time, keeping the order the same from call to call.
    Statement rows(db_, (std::string("SELECT ") + kEntryColumns +
                         " FROM players ORDER BY neg_score, achieved_at, player_hash LIMIT ?")
                            .c_str());
    rows.bind(1, count);
    std::vector<BoardEntry> entries;
    while (rows.step()) {
        entries.push_back(rows.entry({}));
    }
    rankEntries(entries);
    return entries;
}

std::vector<BoardEntry> ScoreStore::around(const std::string& playerHash, int radius) {
    std::lock_guard lock(mutex_);
    return aroundLocked(playerHash, radius);
}

Standing ScoreStore::standing(const std::string& playerHash, int radius) {
    std::lock_guard lock(mutex_);
    // One read transaction, so the three parts agree with each other.
    execute("BEGIN");
    try {
        Standing standing;
        standing.around = aroundLocked(playerHash, radius);
        // The player's own row is always in the list if they are on the board, already ranked, so
        // no second query is needed. For an unknown player the list is empty and best stays unset,
        // but the total is still filled in.
        for (const BoardEntry& entry : standing.around) {
            if (entry.you) {
                standing.best = entry;
            }
        }
        standing.players = playerCountLocked();
        execute("COMMIT");
        return standing;
    } catch (const StoreError&) {
        execute("ROLLBACK");
        throw;
    }
}

// Returns up to radius players on each side of this one, best first. With radius 2 and the player
// in fifth place, the first query yields places 4 and 3, reversed to 3 and 4, and the second
// yields 5, 6 and 7. Near either end of the board the list is simply shorter.
std::vector<BoardEntry> ScoreStore::aroundLocked(const std::string& playerHash, int radius) {
    Statement self(db_, "SELECT neg_score, achieved_at FROM players WHERE player_hash = ?");
    self.bind(1, playerHash);
    if (!self.step()) {
        return {};
    }
    const std::int64_t negScore = self.integer(0);
    const std::int64_t at = self.integer(1);
    const std::string columns = std::string("SELECT ") + kEntryColumns + " FROM players ";
    // Sorted backwards so that LIMIT keeps the nearest players ahead; in board order it would keep
    // the leaders instead.
    Statement before(db_, (columns + "WHERE (neg_score, achieved_at, player_hash) < (?, ?, ?) "
                                     "ORDER BY neg_score DESC, achieved_at DESC, player_hash "
                                     "DESC LIMIT ?")
                              .c_str());
    before.bind(1, negScore).bind(2, at).bind(3, playerHash).bind(4, radius);
    std::vector<BoardEntry> entries;
    while (before.step()) {
        entries.push_back(before.entry(playerHash));
    }
    std::reverse(entries.begin(), entries.end());
    Statement from(db_, (columns + "WHERE (neg_score, achieved_at, player_hash) >= (?, ?, ?) "
                                   "ORDER BY neg_score, achieved_at, player_hash LIMIT ?")
                            .c_str());
    // One more than the radius, because >= also matches the player's own row.
    from.bind(1, negScore).bind(2, at).bind(3, playerHash).bind(4, radius + 1);
    while (from.step()) {
        entries.push_back(from.entry(playerHash));
    }
    rankEntries(entries);
    return entries;
}

std::string ScoreStore::replayOf(const std::string& playerHash) {
    std::lock_guard lock(mutex_);
    Statement row(db_, "SELECT replay FROM players WHERE player_hash = ?");
    row.bind(1, playerHash);
    // An unknown player gives an empty string here, unlike keptReplay.
    return row.step() ? row.text(0) : std::string();
}

std::int64_t ScoreStore::playerCount() {
    std::lock_guard lock(mutex_);
    return playerCountLocked();
}

std::int64_t ScoreStore::playerCountLocked() {
    // Every player is counted under exactly one score, so the counts add up to the number of
    // players without a scan of their rows.
    Statement row(db_, "SELECT COALESCE(SUM(players), 0) FROM score_counts");
    return row.step() ? row.integer(0) : 0;
}

} // namespace sqlite
