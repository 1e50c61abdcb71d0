/*
 * Gathers what is left of kv in three passes over one connection, then settles which row owns each
 * key. The table scan fills a map by rowid, the key query records which rowid each key belongs to,
 * and both raise the highest rowid seen, which bounds the lookups that follow. A pass that fails
 * just ends, and the next one still runs.
 */
#include "engine/store/sqlite/RowSalvage.h"

#include "engine/store/sqlite/SqliteHandle.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

namespace engine::sqlite {

namespace {

struct Row {
    std::string key;
    StoredValue value;
};

// A failed prepare leaves the pointer null, so the returned handle is empty and the caller's `if`
// skips that pass.
Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return Statement(raw);
}

// The key and value in columns `first` and `first + 1`, when both are of a type the store keeps.
std::optional<Row> rowAt(sqlite3_stmt* statement, int first) {
    if (sqlite3_column_type(statement, first) != SQLITE_TEXT) {
        return std::nullopt;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, first));
    // Column text can be null when SQLite runs out of memory, and a std::string must not be built
    // from null.
    Row row{text ? text : "", std::int64_t{0}};
    switch (sqlite3_column_type(statement, first + 1)) {
    case SQLITE_INTEGER:
        row.value = sqlite3_column_int64(statement, first + 1);
        return row;
    case SQLITE_TEXT: {
        const auto* value =
            reinterpret_cast<const char*>(sqlite3_column_text(statement, first + 1));
        row.value = std::string(value ? value : "");
        return row;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

StoredValues::Map RowSalvage::read(sqlite3* db) {
    std::map<long long, Row> rows;
    long long highest = 0;
    if (const Statement scan = prepare(db, "SELECT rowid, key, value FROM kv")) {
        // An error ends the loop just as the last row does, so rows read before it are kept.
        while (sqlite3_step(scan.get()) == SQLITE_ROW) {
            const long long rowid = sqlite3_column_int64(scan.get(), 0);
            highest = std::max(highest, rowid);
            if (std::optional<Row> row = rowAt(scan.get(), 1)) {
                rows.emplace(rowid, std::move(*row));
            }
        }
    }
    // The index alone knows which row holds a key now; it is read without the table.
    std::map<std::string, long long, std::less<>> named;
    if (const Statement index = prepare(db, "SELECT key, rowid FROM kv ORDER BY key")) {
        while (sqlite3_step(index.get()) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(index.get(), 0));
            const long long rowid = sqlite3_column_int64(index.get(), 1);
            highest = std::max(highest, rowid);
            if (key != nullptr) {
                named.emplace(key, rowid);
            }
        }
    }
    if (const Statement byRowid = prepare(db, "SELECT key, value FROM kv WHERE rowid = ?1")) {
        // With 250 as the highest rowid this tries up to 1250; with 99500 it stops at 100000. If
        // nothing was seen, 1 to 1000 are still tried.
        const long long last = std::min(highest + kProbesPastHighest, kMaxProbes);
        for (long long rowid = 1; rowid <= last; ++rowid) {
            if (rows.contains(rowid)) {
                continue;
            }
            // A stepped statement must be reset before it can be bound again, also after a step
            // that failed.
            sqlite3_reset(byRowid.get());
            sqlite3_bind_int64(byRowid.get(), 1, rowid);
            if (sqlite3_step(byRowid.get()) == SQLITE_ROW) {
                if (std::optional<Row> row = rowAt(byRowid.get(), 0)) {
                    rows.emplace(rowid, std::move(*row));
                }
            }
        }
    }
    StoredValues::Map values;
    // Runs in rowid order. If rows 3 and 7 share a key and the index names 7, row 7 replaces 3; if
    // it names 3 or neither, emplace leaves row 3 in place.
    for (auto& [rowid, row] : rows) {
        const auto owner = named.find(row.key);
        if (owner != named.end() && owner->second == rowid) {
            values.insert_or_assign(row.key, std::move(row.value));
        } else {
            values.emplace(row.key, std::move(row.value));
        }
    }
    return values;
}

} // namespace engine::sqlite
