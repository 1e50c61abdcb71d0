// sqlite::KeyValueStore: the store on disk, one SQLite file (save.db) with one table
// kv(key TEXT PRIMARY KEY, value): integers as INTEGER, texts as TEXT, booleans as 0/1.
// Every value is read into memory on open; set changes memory; flush writes the changed keys in
// one transaction (WAL journal, synchronous=FULL), so a crash loses only what was not flushed.
// A file that is not a database, fails its integrity check or has another kv schema is moved
// aside as "<file>.damaged-<unix time>" (never deleted) and the store starts empty. When the file
// cannot be opened for writing (read-only folder) one log line says so, the values it holds are
// still read, and the store keeps working in memory. A flush that fails (full disk, a lock held
// too long) logs one line; its changes stay pending and the next flush retries them. Other tables
// in the file are left alone. Not thread-safe. Depends on SQLite 3 and the engine log.
#pragma once

#include "engine/store/KeyValueStore.h"
#include "engine/store/StoredValue.h"
#include "engine/store/sqlite/SqliteHandle.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace engine::sqlite {

class KeyValueStore final : public engine::KeyValueStore {
    struct OpenKey {
        explicit OpenKey() = default;
    };

public:
    // Never fails: without a usable file the store works in memory only.
    static std::unique_ptr<KeyValueStore> open(const std::filesystem::path& path);

    KeyValueStore(OpenKey, std::filesystem::path path);
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;
    // Unflushed changes are dropped, as a crash would drop them.
    ~KeyValueStore() override = default;

    std::int32_t getInteger(std::string_view key, std::int32_t defaultValue) const override;
    void setInteger(std::string_view key, std::int32_t value) override;
    bool getBool(std::string_view key, bool defaultValue) const override;
    void setBool(std::string_view key, bool value) override;
    std::string getString(std::string_view key, std::string_view defaultValue) const override;
    void setString(std::string_view key, std::string_view value) override;
    void flush() override;

    // Whether the store has a file behind it (false: memory only).
    bool isPersistent() const { return db_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }

private:
    enum class OpenResult { Ok, Damaged, Unusable };
    enum class Access { ReadWrite, ReadOnly };

    void connect();
    std::string readOnlyUri() const;
    OpenResult tryOpen(std::string& reason, Access access);
    OpenResult checkIntegrity(std::string& reason);
    OpenResult prepareSchema(std::string& reason, bool writable, bool& hasTable);
    OpenResult loadValues(std::string& reason);
    void addRow(sqlite3_stmt* row);
    void moveDamagedFileAside(const std::string& reason);
    void dropConnection();
    bool writeDirtyValues(std::string& reason);
    const StoredValue* find(std::string_view key) const;
    void put(std::string_view key, StoredValue value);

    std::filesystem::path path_;
    Connection db_;
    Statement upsert_;
    std::map<std::string, StoredValue, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;
    bool lastFlushFailed_ = false;
};

} // namespace engine::sqlite
