// sqlite::KeyValueStore: the store on disk, one SQLite file (save.db) with one table
// kv(key TEXT PRIMARY KEY, value): integers as INTEGER, texts as TEXT, booleans as 0/1.
// Every value is read into memory on open; set changes memory; flush writes the changed keys in
// one transaction (WAL journal, synchronous=FULL), so a crash loses only what was not flushed.
// The installed Merge runs inside that transaction, on the file's values as they are then.
// After each commit the WAL is checkpointed, so it never grows beyond one save and its space is
// reused: a save that fits on the disk is written even when the disk has filled up meanwhile.
// A damaged file (not a database, failing its integrity check, another kv schema) is moved
// aside as "<file>.damaged-<unix time>" (never deleted, its journal with it) after every row
// that can be read has been: the store goes on with a copy of it whose indexes are rebuilt when
// that makes it whole, else with a fresh file holding those rows.
// What is under the file's name must be a regular file (as must its journal files): a link, a
// FIFO or a device is refused with one log line and the game plays on without saving.
// Values are only ever read with the journal applied: when the file cannot be read at open (a
// lock held by another program, a failing read) it is tried again for up to kOpenPatience; if
// it still cannot be and a journal beside it may hold changes, the store shows the file as it is
// and never writes in this run (one error line). Without such a journal, and for a busy or full
// disk at a flush, saving never ends: the store keeps the changes in memory, says so in one error
// line (later failures of the run are logged as info), and tries again at the next flush. When
// the file cannot be written at all (read-only file or folder), the values it holds are still
// read and the store keeps working in memory. Other tables in the file are left alone. Not
// thread-safe. Depends on SQLite 3 and the engine log and files.
#pragma once

#include "engine/store/KeyValueStore.h"
#include "engine/store/StoredValue.h"
#include "engine/store/sqlite/Lineage.h"
#include "engine/store/sqlite/SqliteHandle.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace engine::sqlite {

class KeyValueStore final : public engine::KeyValueStore {
    struct OpenKey {
        explicit OpenKey() = default;
    };

public:
    enum class Access { ReadWrite, ReadOnly };

    static constexpr std::chrono::milliseconds kOpenPatience{3000};
    static constexpr std::chrono::milliseconds kOpenRetryPause{50};
    // A flush runs on the frame thread: a short wait, then the next flush tries again.
    static constexpr std::chrono::milliseconds kFlushPatience{200};

    // Never fails: without a usable file the store works in memory only. ReadOnly reads the file
    // as it is and never writes (for a folder that cannot be written).
    static std::unique_ptr<KeyValueStore> open(const std::filesystem::path& path,
                                               Access access = Access::ReadWrite);

    KeyValueStore(OpenKey, std::filesystem::path path);
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;
    // Unflushed changes are dropped, as a crash would drop them: flushBeforeExit saves them.
    ~KeyValueStore() override = default;

    std::int32_t getInteger(std::string_view key, std::int32_t defaultValue) const override;
    void setInteger(std::string_view key, std::int32_t value) override;
    bool getBool(std::string_view key, bool defaultValue) const override;
    void setBool(std::string_view key, bool value) override;
    std::string getString(std::string_view key, std::string_view defaultValue) const override;
    void setString(std::string_view key, std::string_view value) override;
    void flush() override;
    bool hasUnsavedChanges() const override { return !dirty_.empty() || mergePending(); }
    bool flushBeforeExit(std::chrono::milliseconds patience) override;
    void reload() override;

    // Whether the store has a file behind it that it writes (false: memory only, or waiting
    // for the file to be free).
    bool isPersistent() const { return db_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }

private:
    // Connected: the file is open for writing. Waiting: it could not be opened for a while
    // (locked, disk full); its values were read as they were and every flush tries again.
    // ReadOnly: it cannot be written in this run.
    enum class State { Connected, Waiting, ReadOnly };
    enum class OpenResult { Ok, Damaged, Busy, Unusable };
    struct Failure {
        int code = 0;
        std::string reason;
    };

    void connect();
    void readOnly(const std::string& why);
    bool readSnapshot();
    bool reconnect(Failure& failure);
    std::string readOnlyUri() const;
    bool journalFilesAreRegular(std::string& reason) const;
    OpenResult tryOpen(Failure& failure, Access access, std::chrono::milliseconds patience);
    OpenResult checkIntegrity(Failure& failure);
    OpenResult prepareSchema(Failure& failure, bool writable, bool& hasTable);
    OpenResult loadValues(Failure& failure, std::map<std::string, StoredValue, std::less<>>& into);
    void setUpJournal();
    void checkpoint(int mode);
    void setAsideForeignJournal();
    bool walHasFrames() const;
    std::optional<Lineage> lineageOf(const std::string& name, int flags, int& rc) const;
    bool journalMayHoldChanges() const;
    void salvageDamagedFile(const std::string& reason);
    bool repairCopyOf(const std::filesystem::path& aside) const;
    void dropConnection();
    bool writeDirtyValues(Failure& failure);
    bool writeOnce(Failure& failure);
    bool writeRow(const std::string& key, const StoredValue& value);
    void takeInFileValues(std::map<std::string, StoredValue, std::less<>> fileValues);
    bool flushOnce(Failure& failure);
    void reportFlushFailure(const Failure& failure);
    const StoredValue* find(std::string_view key) const;
    void put(std::string_view key, StoredValue value);

    std::filesystem::path path_;
    State state_ = State::ReadOnly;
    Connection db_;
    Statement upsert_;
    std::map<std::string, StoredValue, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;
    long long dataVersion_ = 0;
    // The file's lineage: this store's last commit, and the one the file alone holds at least.
    bool lineageKept_ = false;
    bool lineageAdvanced_ = false;
    long long sequence_ = 0;
    long long fileHolds_ = 0;
    int walPages_ = 0;
    bool lastFlushFailed_ = false;
    bool failureAnnounced_ = false; // a failure has reached the player's screen
};

} // namespace engine::sqlite
