// Lineage: which saves a file has been through, so that a WAL journal left beside it (after a
// crash) is applied only when it belongs there. A table of its own, kv_lineage(id, sequence,
// base), one row: a random id given to the file when the store first writes it, a number that the
// first save of each launch raises, and the number that the file itself (without its journal) was
// known to hold at least when that launch began. A file restored from a backup older than the
// launch that left the journal, one newer than the journal, or one copied from another computer
// then shows against the journal's view, and the journal is set aside instead of being written
// over the file. Files of earlier versions have no row: their journal is taken as it always was.
// Depends on SQLite 3.
#pragma once

#include <optional>
#include <sqlite3.h>

namespace engine::sqlite {

struct Lineage {
    static constexpr const char* kCreate =
        "CREATE TABLE IF NOT EXISTS kv_lineage(id INTEGER NOT NULL, sequence INTEGER NOT NULL, "
        "base INTEGER NOT NULL)";

    long long id = 0; // 0: the file has none yet
    long long sequence = 0;
    long long base = 0;

    // What the connection sees; nothing when it cannot be read (a lock, damage).
    static std::optional<Lineage> read(sqlite3* db);
    // Whether a journal whose view is `withJournal` may be applied to a file that alone is `file`.
    static bool journalBelongs(const Lineage& file, const Lineage& withJournal);
    // Inside a write transaction: the next number, recorded with `fileHolds` (the number the file
    // alone is known to hold); nothing when it could not be written.
    static std::optional<long long> advance(sqlite3* db, long long fileHolds);
};

} // namespace engine::sqlite
