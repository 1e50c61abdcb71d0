#include "engine/store/sqlite/KeyValueStore.h"

#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"
#include "engine/store/sqlite/Lineage.h"
#include "engine/store/sqlite/PageScan.h"
#include "engine/store/sqlite/RowSalvage.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <sys/statvfs.h>
#include <system_error>
#include <thread>

namespace engine::sqlite {

namespace {

constexpr std::string_view kTag = "store";
// Once the WAL holds this many pages after a save, the store copies them into the file (a passive
// checkpoint), so the next save starts the WAL over and reuses its space: the WAL stays within
// a few dozen kilobytes. Doing it after every save costs a second sync each time, so that is
// done only on a disk with less than kTightDisk free, where even a few pages may not fit later.
// The store checkpoints itself (not SQLite's automatic one) to learn when the file alone holds
// every save, which its lineage records.
constexpr int kCheckpointPages = 16;
constexpr unsigned long long kTightDisk = 1 << 20;
// A WAL longer than this (left by an earlier version, or by a save much larger than usual) is
// cut back to it when it starts over.
constexpr const char* kJournalSizeLimit = "PRAGMA journal_size_limit=131072";
// Between tries of the last flush, while a lock is held or the disk is full.
constexpr std::chrono::milliseconds kExitRetryPause{50};

using Values = std::map<std::string, StoredValue, std::less<>>;

bool isDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// What a moment may cure: another program's lock, a full disk, a failing device or memory.
bool isTransient(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_FULL ||
           primary == SQLITE_IOERR || primary == SQLITE_NOMEM || primary == SQLITE_PROTOCOL;
}

// A failing read or another program's lock: over in a moment, often. (A full disk or memory is
// not waited for at open.)
bool mayPassSoon(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_IOERR ||
           primary == SQLITE_PROTOCOL;
}

// SQLite says "disk I/O error" where the disk is merely full (no room for the WAL's index):
// the player is told what can be done about it.
std::string errorText(sqlite3* db) {
    if (db == nullptr) {
        return "out of memory";
    }
    if (sqlite3_system_errno(db) == ENOSPC ||
        (sqlite3_extended_errcode(db) & 0xff) == SQLITE_FULL) {
        return "the disk is full";
    }
    return sqlite3_errmsg(db);
}

int errorCode(sqlite3* db) {
    return db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
}

Statement prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return Statement(raw);
}

int execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// SQL names and types ignore case: a table made by hand as kv(KEY text ...) is the same table.
bool sameWord(const std::string& text, std::string_view word) {
    return sqlite3_stricmp(text.c_str(), std::string(word).c_str()) == 0;
}

// The first free "<file>.damaged-<time>" name, with a counter when one second saw two.
std::filesystem::path damagedName(const std::filesystem::path& path) {
    const std::string base = path.string() + ".damaged-" + std::to_string(std::time(nullptr));
    std::filesystem::path candidate = base;
    std::error_code error;
    for (int n = 2; std::filesystem::exists(candidate, error); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

// The integrity check lists its problems on lines of their own, under a heading; the log line
// names the first.
std::string firstProblem(const std::string& verdict) {
    std::string first;
    int more = 0;
    std::size_t start = 0;
    while (start <= verdict.size()) {
        const std::size_t end = std::min(verdict.find('\n', start), verdict.size());
        const std::string line = verdict.substr(start, end - start);
        if (!line.empty() && !line.starts_with("***")) {
            if (first.empty()) {
                first = line;
            } else {
                ++more;
            }
        }
        start = end + 1;
    }
    return more > 0 ? first + " and " + std::to_string(more) + " more" : first;
}

// A copy made by the store, with the journal files SQLite may have made beside it.
void removeWithJournal(const std::filesystem::path& file) {
    std::error_code error;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::remove(file.string() + suffix, error);
    }
}

int busyMilliseconds(std::chrono::milliseconds patience) {
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(
        patience.count(), 0, KeyValueStore::kOpenPatience.count() * 10));
}

void addRow(sqlite3_stmt* row, Values& into) {
    if (sqlite3_column_type(row, 0) == SQLITE_NULL) {
        return;
    }
    std::string key = columnText(row, 0);
    // Values of other types (REAL, BLOB, NULL) can only come from hand edits: they read as
    // absent and stay in the file until the game writes that key.
    switch (sqlite3_column_type(row, 1)) {
    case SQLITE_INTEGER:
        into.insert_or_assign(std::move(key), sqlite3_column_int64(row, 1));
        break;
    case SQLITE_TEXT:
        into.insert_or_assign(std::move(key), columnText(row, 1));
        break;
    default:
        break;
    }
}

bool diskIsTight(const std::filesystem::path& file) {
    struct statvfs disk {};
    if (statvfs(file.parent_path().empty() ? "." : file.parent_path().c_str(), &disk) != 0) {
        return true;
    }
    return static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < kTightDisk;
}

long long dataVersion(sqlite3* db) {
    int rc = SQLITE_OK;
    const Statement version = prepare(db, "PRAGMA data_version", rc);
    if (rc != SQLITE_OK || sqlite3_step(version.get()) != SQLITE_ROW) {
        return -1;
    }
    return sqlite3_column_int64(version.get(), 0);
}

// The file's values inside the running transaction, each read when asked for. A failed read
// reads as absent and fails the transaction.
class TransactionValues final : public ValueSource {
public:
    explicit TransactionValues(sqlite3* db)
        : select_(prepare(db, "SELECT value FROM kv WHERE key = ?1", rc_)) {}

    std::optional<StoredValue> read(std::string_view key) const override {
        if (rc_ != SQLITE_OK) {
            return std::nullopt;
        }
        sqlite3_stmt* statement = select_.get();
        sqlite3_reset(statement);
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(statement);
        std::optional<StoredValue> value;
        if (rc == SQLITE_ROW && sqlite3_column_type(statement, 0) == SQLITE_INTEGER) {
            value = sqlite3_column_int64(statement, 0);
        } else if (rc == SQLITE_ROW && sqlite3_column_type(statement, 0) == SQLITE_TEXT) {
            value = columnText(statement, 0);
        } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            rc_ = rc;
        }
        sqlite3_reset(statement);
        return value;
    }
    bool failed() const { return rc_ != SQLITE_OK; }

private:
    mutable int rc_ = SQLITE_OK;
    Statement select_;
};

} // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::open(const std::filesystem::path& path,
                                                   Access access) {
    auto store = std::make_unique<KeyValueStore>(OpenKey{}, path);
    if (access == Access::ReadWrite) {
        store->connect();
    } else {
        store->readOnly("");
    }
    return store;
}

KeyValueStore::KeyValueStore(OpenKey, std::filesystem::path path) : path_(std::move(path)) {}

void KeyValueStore::connect() {
    if (std::string notRegular; journalFilesAreRegular(notRegular)) {
        setAsideForeignJournal();
    }
    Failure failure;
    OpenResult result = OpenResult::Busy;
    // A lock waits in SQLite's busy handler; a failing read (EIO, a file opened exclusively by
    // another program) is tried again until the same deadline, when a journal may hold saves
    // that the file alone would not show (without one the file alone is the whole save).
    const auto deadline = std::chrono::steady_clock::now() + kOpenPatience;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        result = tryOpen(failure, Access::ReadWrite, std::max(left, kOpenRetryPause));
        if (result != OpenResult::Busy || std::chrono::steady_clock::now() >= deadline ||
            !mayPassSoon(failure.code) || !journalMayHoldChanges()) {
            break;
        }
        dropConnection();
        std::this_thread::sleep_for(kOpenRetryPause);
    }
    switch (result) {
    case OpenResult::Ok:
        state_ = State::Connected;
        return;
    case OpenResult::Damaged:
        salvageDamagedFile(failure.reason);
        return;
    case OpenResult::Busy:
        dropConnection();
        if (journalMayHoldChanges()) {
            // The file alone may be older than what the journal holds: what it shows is never
            // written back over the journal's changes.
            state_ = State::ReadOnly;
            const bool read = readSnapshot();
            Log::error(kTag, "cannot read " + path_.string() + " with its journal (" +
                                 failure.reason + "); the game plays on" +
                                 (read ? " with the values saved before it" : "") +
                                 " without saving");
            return;
        }
        if (readSnapshot()) {
            state_ = State::Waiting;
            // Said once here; the flushes that fail while it waits say nothing more.
            lastFlushFailed_ = true;
            failureAnnounced_ = true;
            Log::error(kTag, "cannot write " + path_.string() + " for now (" + failure.reason +
                                 "); the game plays on with the saved values and saves them "
                                 "as soon as it can");
            return;
        }
        break;
    case OpenResult::Unusable:
        dropConnection();
        break;
    }
    // A file that cannot be written may still be read: play on with what it holds.
    readOnly(failure.reason);
}

// A WAL with frames in it, or a rollback journal with anything in it, may hold changes that the
// file alone does not show yet.
bool KeyValueStore::journalMayHoldChanges() const {
    if (walHasFrames()) {
        return true;
    }
    std::error_code error;
    const std::uintmax_t rollback = std::filesystem::file_size(path_.string() + "-journal", error);
    return !error && rollback > 0;
}

void KeyValueStore::readOnly(const std::string& why) {
    state_ = State::ReadOnly;
    const bool read = readSnapshot();
    if (why.empty() && read) {
        return;
    }
    if (why.empty()) {
        Log::error(kTag, "cannot read " + path_.string() + "; the game starts from defaults");
        return;
    }
    Log::error(kTag, "cannot write " + path_.string() + " (" + why + "); the game plays on" +
                         (read ? " with the saved values" : "") + " without saving");
}

// The file's values as they are, without the journal files a read-only folder cannot hold
// (changes left only in a journal after a crash are not seen). True when there is nothing to read.
bool KeyValueStore::readSnapshot() {
    values_.clear();
    if (RegularFile::kindOf(path_) == RegularFile::Kind::Missing) {
        return true;
    }
    Failure failure;
    const bool read = tryOpen(failure, Access::ReadOnly, kFlushPatience) == OpenResult::Ok;
    dropConnection();
    if (!read) {
        values_.clear();
    }
    return read;
}

// A URI that reads the file as it is (immutable), URI characters escaped.
std::string KeyValueStore::readOnlyUri() const {
    std::string uri = "file:";
    for (const char c : path_.string()) {
        if (c == '%' || c == '?' || c == '#') {
            constexpr const char* kHex = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(c);
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// SQLite opens the journal files by their names, following links: they must be plain files too.
bool KeyValueStore::journalFilesAreRegular(std::string& reason) const {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::filesystem::path file = path_.string() + suffix;
        if (RegularFile::kindOf(file) == RegularFile::Kind::Other) {
            reason = file.filename().string() + " is not a regular file";
            return false;
        }
    }
    return true;
}

KeyValueStore::OpenResult KeyValueStore::tryOpen(Failure& failure, Access access,
                                                 std::chrono::milliseconds patience) {
    const bool writable = access == Access::ReadWrite;
    if (!journalFilesAreRegular(failure.reason)) {
        failure.code = SQLITE_CANTOPEN;
        return OpenResult::Unusable;
    }
    sqlite3* raw = nullptr;
    const int rc =
        writable
            ? sqlite3_open_v2(path_.c_str(), &raw,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                              nullptr)
            : sqlite3_open_v2(readOnlyUri().c_str(), &raw,
                              SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW,
                              nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) {
        failure = {rc, errorText(raw)};
        return isTransient(rc) ? OpenResult::Busy : OpenResult::Unusable;
    }
    sqlite3_busy_timeout(db_.get(), busyMilliseconds(patience));
    if (const OpenResult result = checkIntegrity(failure); result != OpenResult::Ok) {
        return result;
    }
    // SQLite falls back to reading a file it may not write; that is no file to save in.
    if (writable && sqlite3_db_readonly(db_.get(), "main") == 1) {
        failure = {SQLITE_READONLY, "the file is read-only"};
        return OpenResult::Unusable;
    }
    bool hasTable = false;
    if (const OpenResult result = prepareSchema(failure, writable, hasTable);
        result != OpenResult::Ok) {
        return result;
    }
    if (writable) {
        setUpJournal();
    }
    Values loaded;
    if (hasTable) {
        if (const OpenResult result = loadValues(failure, loaded); result != OpenResult::Ok) {
            return result;
        }
    }
    dataVersion_ = dataVersion(db_.get());
    if (writable && state_ == State::Waiting) {
        takeInFileValues(std::move(loaded));
    } else {
        values_ = std::move(loaded);
    }
    if (writable) {
        sqlite3_busy_timeout(db_.get(), busyMilliseconds(kFlushPatience));
    }
    return OpenResult::Ok;
}

KeyValueStore::OpenResult KeyValueStore::checkIntegrity(Failure& failure) {
    int rc = SQLITE_OK;
    const Statement check = prepare(db_.get(), "PRAGMA integrity_check", rc);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check.get());
    }
    if (rc == SQLITE_ROW) {
        const std::string verdict = columnText(check.get(), 0);
        if (verdict == "ok") {
            return OpenResult::Ok;
        }
        failure = {SQLITE_CORRUPT, "integrity check failed: " + firstProblem(verdict)};
        return OpenResult::Damaged;
    }
    failure = {errorCode(db_.get()), errorText(db_.get())};
    // The statement is fixed and valid, so a plain error running it lies in the file (a format
    // or schema this SQLite cannot read): the file is unreadable, not the folder unwritable.
    if (isDamageCode(rc) || (rc & 0xff) == SQLITE_ERROR) {
        return OpenResult::Damaged;
    }
    return isTransient(rc) ? OpenResult::Busy : OpenResult::Unusable;
}

KeyValueStore::OpenResult KeyValueStore::prepareSchema(Failure& failure, bool writable,
                                                       bool& hasTable) {
    const auto failed = [this, &failure](int rc) {
        failure = {rc, errorText(db_.get())};
        if (isDamageCode(rc)) {
            return OpenResult::Damaged;
        }
        return isTransient(rc) ? OpenResult::Busy : OpenResult::Unusable;
    };
    int rc = SQLITE_OK;
    const Statement columns = prepare(db_.get(), "PRAGMA table_info(kv)", rc);
    if (rc != SQLITE_OK) {
        return failed(rc);
    }
    int count = 0;
    bool keyColumn = false;
    bool valueColumn = false;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        ++count;
        const std::string name = columnText(columns.get(), 1);
        const std::string type = columnText(columns.get(), 2);
        const int primaryKey = sqlite3_column_int(columns.get(), 5);
        keyColumn =
            keyColumn || (sameWord(name, "key") && sameWord(type, "TEXT") && primaryKey == 1);
        valueColumn = valueColumn || (sameWord(name, "value") && primaryKey == 0);
    }
    if (rc != SQLITE_DONE) {
        return failed(rc);
    }
    if (count == 0 && !writable) {
        return OpenResult::Ok;
    }
    if (count == 0) {
        rc = execute(db_.get(), "CREATE TABLE kv(key TEXT PRIMARY KEY, value)");
        if (rc != SQLITE_OK) {
            return failed(errorCode(db_.get()));
        }
    } else if (count != 2 || !keyColumn || !valueColumn) {
        failure = {SQLITE_CORRUPT, "table kv has an unknown layout"};
        return OpenResult::Damaged;
    }
    hasTable = true;
    if (!writable) {
        return OpenResult::Ok;
    }
    // Best effort, as a full disk may refuse it: without it the file keeps no lineage.
    lineageKept_ = execute(db_.get(), Lineage::kCreate) == SQLITE_OK;
    upsert_ = prepare(db_.get(),
                      "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                      "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                      rc);
    if (rc != SQLITE_OK) {
        failure = {rc, errorText(db_.get())};
        return OpenResult::Unusable;
    }
    return OpenResult::Ok;
}

KeyValueStore::OpenResult KeyValueStore::loadValues(Failure& failure, Values& into) {
    int rc = SQLITE_OK;
    const Statement rows = prepare(db_.get(), "SELECT key, value FROM kv", rc);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            addRow(rows.get(), into);
        }
    }
    if (rc == SQLITE_DONE) {
        return OpenResult::Ok;
    }
    into.clear();
    failure = {errorCode(db_.get()), errorText(db_.get())};
    if (isDamageCode(rc)) {
        return OpenResult::Damaged;
    }
    return isTransient(rc) ? OpenResult::Busy : OpenResult::Unusable;
}

// Only once the file is known to be ours: switching to WAL rewrites its header, and a refused
// file is moved aside as it was. Best effort: these fail only where writing fails, and a file
// left in its rollback journal still saves.
void KeyValueStore::setUpJournal() {
    sqlite3* db = db_.get();
    execute(db, "PRAGMA journal_mode=WAL");
    execute(db, "PRAGMA synchronous=FULL");
    execute(db, kJournalSizeLimit);
    sqlite3_wal_hook(
        db,
        [](void* store, sqlite3*, const char*, int pages) {
            static_cast<KeyValueStore*>(store)->walPages_ = pages;
            return SQLITE_OK;
        },
        this);
    // What a crash left in the WAL goes into the file now.
    const std::optional<Lineage> lineage = Lineage::read(db);
    sequence_ = lineage ? lineage->sequence : 0;
    fileHolds_ = lineage ? lineage->base : 0;
    checkpoint(SQLITE_CHECKPOINT_PASSIVE);
}

// Copies the WAL into the file; once all of it is there, the file alone holds the last commit.
void KeyValueStore::checkpoint(int mode) {
    int walFrames = 0;
    int copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_.get(), nullptr, mode, &walFrames, &copied);
    if (rc == SQLITE_OK && walFrames >= 0 && copied == walFrames) {
        fileHolds_ = sequence_;
    }
}

// A WAL left beside the file by a crash is applied to the file when the game opens it; one that
// does not come from this file (the file was restored from a backup or copied from another
// computer meanwhile) would write other saves over it, so it is set aside with its index.
void KeyValueStore::setAsideForeignJournal() {
    if (!walHasFrames()) {
        return;
    }
    int fileRc = SQLITE_OK;
    int viewRc = SQLITE_OK;
    const std::optional<Lineage> alone =
        lineageOf(readOnlyUri(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, fileRc);
    const std::optional<Lineage> withJournal =
        lineageOf(path_.string(), SQLITE_OPEN_READONLY, viewRc);
    // A journal that makes a sound file unreadable is no journal of it either.
    const bool foreign = alone && (withJournal ? !Lineage::journalBelongs(*alone, *withJournal)
                                               : isDamageCode(viewRc));
    if (!foreign) {
        return;
    }
    const std::string suffix = ".foreign-" + std::to_string(std::time(nullptr));
    std::error_code error;
    const std::filesystem::path wal = path_.string() + "-wal";
    std::filesystem::rename(wal, wal.string() + suffix, error);
    if (error) {
        return;
    }
    std::filesystem::rename(path_.string() + "-shm", path_.string() + "-shm" + suffix, error);
    Log::error(kTag, wal.filename().string() + " is not " + path_.filename().string() +
                         "'s own journal (the file was restored or copied from elsewhere); set "
                         "aside as " +
                         wal.filename().string() + suffix + ", the game goes on with " +
                         path_.filename().string() + " as it is");
}

bool KeyValueStore::walHasFrames() const {
    constexpr std::uintmax_t kWalHeaderBytes = 32;
    std::error_code error;
    const std::uintmax_t wal = std::filesystem::file_size(path_.string() + "-wal", error);
    return !error && wal > kWalHeaderBytes;
}

std::optional<Lineage> KeyValueStore::lineageOf(const std::string& name, int flags, int& rc) const {
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
    const Connection db(raw);
    if (rc != SQLITE_OK) {
        return std::nullopt;
    }
    sqlite3_busy_timeout(raw, busyMilliseconds(kFlushPatience));
    std::optional<Lineage> lineage = Lineage::read(raw);
    rc = lineage ? SQLITE_OK : sqlite3_extended_errcode(raw);
    return lineage;
}

void KeyValueStore::salvageDamagedFile(const std::string& reason) {
    // What can still be read is read before anything moves: through SQLite first, then from the
    // pages themselves for what SQLite cannot reach (a damaged schema or page header).
    Values rescued = db_ ? RowSalvage::read(db_.get()) : Values{};
    dropConnection();
    for (auto& [key, value] : PageScan::read(path_)) {
        rescued.emplace(key, std::move(value));
    }
    // A waiting store's memory holds this run's changes over what it read before.
    Values kept = state_ == State::Waiting ? values_ : Values{};
    for (auto& [key, value] : kept) {
        if (dirty_.contains(key) || !rescued.contains(key)) {
            rescued.insert_or_assign(key, value);
        }
    }
    const std::filesystem::path aside = damagedName(path_);
    std::error_code error;
    std::filesystem::rename(path_, aside, error);
    if (error) {
        state_ = State::ReadOnly;
        values_ = std::move(rescued);
        Log::error(kTag, path_.string() + " is damaged (" + reason +
                             ") and cannot be moved aside (" + error.message() +
                             "); the game plays on with what it could read, without saving");
        return;
    }
    // The journal files belong to the damaged copy; they travel with it.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::rename(path_.string() + suffix, aside.string() + suffix, error);
    }
    // The damaged original stays as it is; the game goes on with a repaired copy of it, or else
    // with a fresh file that gets every row that could be read.
    Failure reopen;
    OpenResult reopened = OpenResult::Unusable;
    bool repaired = repairCopyOf(aside);
    if (repaired) {
        reopened = tryOpen(reopen, Access::ReadWrite, kFlushPatience);
        repaired = reopened == OpenResult::Ok;
        if (!repaired) {
            dropConnection();
            removeWithJournal(path_);
        }
    }
    if (!repaired) {
        reopened = tryOpen(reopen, Access::ReadWrite, kFlushPatience);
        values_ = std::move(rescued);
        for (const auto& [key, value] : values_) {
            dirty_.insert(key);
        }
    }
    const std::size_t keptValues = values_.size();
    if (reopened == OpenResult::Ok) {
        state_ = State::Connected;
    } else {
        dropConnection();
        state_ = reopened == OpenResult::Busy ? State::Waiting : State::ReadOnly;
    }
    std::string outcome;
    if (repaired) {
        outcome = "; repaired, the damaged file is kept as " + aside.filename().string();
    } else {
        outcome = "; moved aside as " + aside.filename().string() +
                  (keptValues > 0 ? ", the game keeps the " + std::to_string(keptValues) +
                                        " values it could read and starts the rest from defaults"
                                  : ", the game starts from defaults");
    }
    Log::error(kTag, path_.string() + " is damaged (" + reason + ")" + outcome +
                         (reopened == OpenResult::Ok ? std::string()
                                                     : " without saving (" + reopen.reason + ")"));
}

// A copy of the damaged file (with its journal) under the file's own name, its indexes rebuilt;
// true when the copy then passes the integrity check. Index damage alone is cured this way, and
// the file keeps whatever other tables it holds.
bool KeyValueStore::repairCopyOf(const std::filesystem::path& aside) const {
    std::error_code error;
    std::filesystem::copy_file(aside, path_, error);
    if (!error && std::filesystem::exists(aside.string() + "-wal", error)) {
        std::filesystem::copy_file(aside.string() + "-wal", path_.string() + "-wal", error);
    }
    bool whole = false;
    if (!error) {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
        const Connection copy(raw);
        if (raw != nullptr && execute(raw, "REINDEX") == SQLITE_OK) {
            int rc = SQLITE_OK;
            const Statement check = prepare(raw, "PRAGMA integrity_check", rc);
            whole = rc == SQLITE_OK && sqlite3_step(check.get()) == SQLITE_ROW &&
                    columnText(check.get(), 0) == "ok";
        }
    }
    if (!whole) {
        removeWithJournal(path_);
    }
    return whole;
}

void KeyValueStore::dropConnection() {
    upsert_.reset();
    db_.reset();
}

std::int32_t KeyValueStore::getInteger(std::string_view key, std::int32_t defaultValue) const {
    const StoredValue* value = find(key);
    return value ? storedInteger(*value).value_or(defaultValue) : defaultValue;
}

void KeyValueStore::setInteger(std::string_view key, std::int32_t value) {
    put(key, std::int64_t{value});
}

bool KeyValueStore::getBool(std::string_view key, bool defaultValue) const {
    const StoredValue* value = find(key);
    const auto* integer = value ? std::get_if<std::int64_t>(value) : nullptr;
    return integer ? *integer != 0 : defaultValue;
}

void KeyValueStore::setBool(std::string_view key, bool value) {
    put(key, std::int64_t{value ? 1 : 0});
}

std::string KeyValueStore::getString(std::string_view key, std::string_view defaultValue) const {
    const StoredValue* value = find(key);
    const auto* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : std::string(defaultValue);
}

void KeyValueStore::setString(std::string_view key, std::string_view value) {
    put(key, std::string(value));
}

void KeyValueStore::flush() {
    // A store that cannot write has said so when it opened.
    if (!hasUnsavedChanges() || state_ == State::ReadOnly) {
        return;
    }
    Failure failure;
    if (!flushOnce(failure)) {
        reportFlushFailure(failure);
    }
}

bool KeyValueStore::flushOnce(Failure& failure) {
    if (state_ == State::Waiting && !reconnect(failure)) {
        return false;
    }
    if (!writeDirtyValues(failure)) {
        return false;
    }
    if (lastFlushFailed_) {
        Log::info(kTag, path_.string() + " is written again; every change is saved");
    }
    lastFlushFailed_ = false;
    return true;
}

void KeyValueStore::reportFlushFailure(const Failure& failure) {
    // Changes stay pending, so the next flush retries; one line per run of failures, and only
    // the first of a run reaches the player: a flaky lock does not fill the screen.
    if (!lastFlushFailed_) {
        Log::write(failureAnnounced_ ? LogLevel::Info : LogLevel::Error, kTag,
                   "cannot write " + path_.string() + " (" + failure.reason +
                       "); changes are kept in memory and the game plays on");
    }
    lastFlushFailed_ = true;
    failureAnnounced_ = true;
}

// A waiting store opens the file again; what others wrote meanwhile is taken in.
bool KeyValueStore::reconnect(Failure& failure) {
    switch (tryOpen(failure, Access::ReadWrite, kFlushPatience)) {
    case OpenResult::Ok:
        state_ = State::Connected;
        return true;
    case OpenResult::Damaged:
        salvageDamagedFile(failure.reason);
        return state_ == State::Connected;
    case OpenResult::Busy:
    case OpenResult::Unusable:
        break;
    }
    dropConnection();
    return false;
}

void KeyValueStore::takeInFileValues(Values fileValues) {
    for (const std::string& key : dirty_) {
        if (const auto mine = values_.find(key); mine != values_.end()) {
            fileValues.insert_or_assign(key, mine->second);
        }
    }
    values_ = std::move(fileValues);
}

bool KeyValueStore::writeDirtyValues(Failure& failure) {
    if (writeOnce(failure)) {
        return true;
    }
    if ((failure.code & 0xff) != SQLITE_FULL) {
        return false;
    }
    // The WAL may still hold pages of earlier saves: move them into the file, give the WAL's
    // space back to the disk, and try once more.
    checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
    return writeOnce(failure);
}

bool KeyValueStore::writeOnce(Failure& failure) {
    sqlite3* db = db_.get();
    const auto fail = [db, &failure] {
        failure = {errorCode(db), errorText(db)};
        execute(db, "ROLLBACK");
        return false;
    };
    if (execute(db, "BEGIN IMMEDIATE") != SQLITE_OK) {
        failure = {errorCode(db), errorText(db)};
        return false;
    }
    // Merged inside the transaction: no other writer comes between the read and the write.
    StoredValues merged;
    const bool merging = mergePending();
    if (merging) {
        const TransactionValues file(db);
        merge()->merge(file, merged);
        if (file.failed()) {
            return fail();
        }
    }
    for (const std::string& key : dirty_) {
        if (!merged.read(key) && !writeRow(key, values_.find(key)->second)) {
            return fail();
        }
    }
    for (const auto& [key, value] : merged.values()) {
        if (!writeRow(key, value)) {
            return fail();
        }
    }
    // A launch's first commit numbers its saves; the rest are in the same lineage step.
    std::optional<long long> sequence = sequence_;
    if (lineageKept_ && !lineageAdvanced_ && !(sequence = Lineage::advance(db, fileHolds_))) {
        return fail();
    }
    walPages_ = 0;
    if (execute(db, "COMMIT") != SQLITE_OK) {
        return fail();
    }
    sequence_ = *sequence;
    lineageAdvanced_ = lineageAdvanced_ || lineageKept_;
    dirty_.clear();
    for (const auto& [key, value] : merged.values()) {
        values_.insert_or_assign(key, value);
    }
    if (merging) {
        merge()->committed();
    }
    if (walPages_ >= kCheckpointPages || diskIsTight(path_)) {
        checkpoint(SQLITE_CHECKPOINT_PASSIVE);
    }
    return true;
}

bool KeyValueStore::writeRow(const std::string& key, const StoredValue& value) {
    sqlite3_stmt* statement = upsert_.get();
    sqlite3_reset(statement);
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        sqlite3_bind_int64(statement, 2, *integer);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(statement, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

bool KeyValueStore::flushBeforeExit(std::chrono::milliseconds patience) {
    if (state_ == State::ReadOnly) {
        // Said when it opened: nothing this run changes is saved.
        return !hasUnsavedChanges();
    }
    const auto deadline = std::chrono::steady_clock::now() + patience;
    Failure failure;
    while (hasUnsavedChanges()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (db_) {
            sqlite3_busy_timeout(db_.get(), busyMilliseconds(left));
        }
        if (flushOnce(failure) || !isTransient(failure.code) ||
            std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(kExitRetryPause);
    }
    if (!hasUnsavedChanges()) {
        return true;
    }
    Log::error(kTag, "cannot write " + path_.string() + " (" + failure.reason +
                         "); what changed since the last save is lost");
    return false;
}

void KeyValueStore::reload() {
    if (state_ == State::Waiting) {
        Failure failure;
        reconnect(failure);
        return;
    }
    if (state_ != State::Connected) {
        return;
    }
    const long long version = dataVersion(db_.get());
    if (version < 0 || version == dataVersion_) {
        return;
    }
    Failure failure;
    Values fileValues;
    if (loadValues(failure, fileValues) == OpenResult::Ok) {
        takeInFileValues(std::move(fileValues));
        dataVersion_ = version;
    }
}

const StoredValue* KeyValueStore::find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void KeyValueStore::put(std::string_view key, StoredValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), std::move(value)).first;
    } else if (it->second == value) {
        return;
    } else {
        it->second = std::move(value);
    }
    dirty_.insert(it->first);
}

} // namespace engine::sqlite
