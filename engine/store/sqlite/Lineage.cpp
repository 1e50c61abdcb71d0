/*
 * Reads, compares and raises the one-row lineage of a save file through the caller's connection,
 * keeping no state of its own. A read yields a value that the journal check compares as plain
 * numbers, without touching a database, while advancing writes to the row. Failures come back as
 * an empty optional, kept apart from a file that merely has no lineage.
 */
#include "engine/store/sqlite/Lineage.h"

#include "engine/store/sqlite/SqliteHandle.h"

#include <random>

namespace engine::sqlite {

namespace {

// On failure the Statement is empty and the error stays on the connection, so callers test it
// before stepping.
Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return Statement(raw);
}

bool hasTable(sqlite3* db, int& rc) {
    const Statement find =
        prepare(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'kv_lineage'");
    rc = find ? sqlite3_step(find.get()) : sqlite3_errcode(db);
    return rc == SQLITE_ROW;
}

} // namespace

std::optional<Lineage> Lineage::read(sqlite3* db) {
    int rc = SQLITE_OK;
    if (!hasTable(db, rc)) {
        // SQLITE_DONE proves the table absent, which counts as an all-zero lineage; another code
        // means the answer is unknown.
        return rc == SQLITE_DONE ? std::optional<Lineage>(Lineage{}) : std::nullopt;
    }
    const Statement row = prepare(db, "SELECT id, sequence, base FROM kv_lineage LIMIT 1");
    if (!row) {
        return std::nullopt;
    }
    rc = sqlite3_step(row.get());
    if (rc == SQLITE_DONE) {
        return Lineage{};
    }
    if (rc != SQLITE_ROW) {
        return std::nullopt;
    }
    return Lineage{sqlite3_column_int64(row.get(), 0), sqlite3_column_int64(row.get(), 1),
                   sqlite3_column_int64(row.get(), 2)};
}

// With base 4 and sequence 6, a file at 5 passes, while one at 3 or 7 is refused. An id of 0 on
// either side skips the id test.
bool Lineage::journalBelongs(const Lineage& file, const Lineage& withJournal) {
    if (file.id != 0 && withJournal.id != 0 && file.id != withJournal.id) {
        return false; // another computer's file
    }
    // The file alone holds at least the journal's base and never more than its view.
    return file.sequence >= withJournal.base && file.sequence <= withJournal.sequence;
}

std::optional<long long> Lineage::advance(sqlite3* db, long long fileHolds) {
    const Statement next = prepare(db, "UPDATE kv_lineage SET sequence = sequence + 1, "
                                       "base = max(base, ?1) RETURNING sequence");
    if (!next) {
        return std::nullopt;
    }
    sqlite3_bind_int64(next.get(), 1, fileHolds);
    int rc = sqlite3_step(next.get());
    if (rc == SQLITE_ROW) {
        const long long sequence = sqlite3_column_int64(next.get(), 0);
        // The row arrives before the statement has ended, so the number counts only once a second
        // step reports SQLITE_DONE.
        return sqlite3_step(next.get()) == SQLITE_DONE ? std::optional<long long>(sequence)
                                                       : std::nullopt;
    }
    // SQLITE_DONE without a row means the UPDATE found nothing to change: the table is empty.
    if (rc != SQLITE_DONE) {
        return std::nullopt;
    }
    // The file's first commit by this store: it gets its id.
    const Statement first = prepare(db, "INSERT INTO kv_lineage VALUES(?1, 1, ?2)");
    if (!first) {
        return std::nullopt;
    }
    std::random_device random;
    // Starts at 1 because 0 stands for no id.
    std::uniform_int_distribution<long long> ids(1, (1LL << 62));
    sqlite3_bind_int64(first.get(), 1, ids(random));
    sqlite3_bind_int64(first.get(), 2, fileHolds);
    rc = sqlite3_step(first.get());
    return rc == SQLITE_DONE ? std::optional<long long>(1) : std::nullopt;
}

} // namespace engine::sqlite
