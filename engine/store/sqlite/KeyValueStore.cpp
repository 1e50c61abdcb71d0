#include "engine/store/sqlite/KeyValueStore.h"

#include "engine/base/Log.h"

#include <ctime>
#include <system_error>

namespace engine::sqlite {

namespace {

constexpr std::string_view kTag = "store";
constexpr int kBusyTimeoutMs = 200;

bool isDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string errorText(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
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

} // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::open(const std::filesystem::path& path) {
    auto store = std::make_unique<KeyValueStore>(OpenKey{}, path);
    store->connect();
    return store;
}

KeyValueStore::KeyValueStore(OpenKey, std::filesystem::path path) : path_(std::move(path)) {}

void KeyValueStore::connect() {
    std::string reason;
    switch (tryOpen(reason, Access::ReadWrite)) {
    case OpenResult::Ok:
        return;
    case OpenResult::Damaged:
        moveDamagedFileAside(reason);
        return;
    case OpenResult::Unusable:
        break;
    }
    dropConnection();
    // A file that cannot be written may still be read: play on with what it holds.
    std::string readReason;
    const bool read = tryOpen(readReason, Access::ReadOnly) == OpenResult::Ok;
    dropConnection();
    if (!read) {
        values_.clear();
    }
    Log::error(kTag, "cannot write " + path_.string() + " (" + reason + "); the game plays on" +
                         (read ? " with the saved values" : "") + " without saving");
}

// A URI that reads the file as it is, without the journal files a read-only folder cannot hold
// (changes left only in a journal after a crash are not seen). URI characters are escaped.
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

KeyValueStore::OpenResult KeyValueStore::tryOpen(std::string& reason, Access access) {
    const bool writable = access == Access::ReadWrite;
    sqlite3* raw = nullptr;
    const int rc = writable ? sqlite3_open_v2(path_.c_str(), &raw,
                                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
                            : sqlite3_open_v2(readOnlyUri().c_str(), &raw,
                                              SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) {
        reason = errorText(raw);
        return OpenResult::Unusable;
    }
    sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
    if (const OpenResult result = checkIntegrity(reason); result != OpenResult::Ok) {
        return result;
    }
    bool hasTable = false;
    if (const OpenResult result = prepareSchema(reason, writable, hasTable);
        result != OpenResult::Ok) {
        return result;
    }
    if (writable) {
        // Only once the file is known to be ours: switching to WAL rewrites its header, and a
        // refused file is moved aside as it was. Best effort: these fail only where writing fails.
        execute(db_.get(), "PRAGMA journal_mode=WAL");
        execute(db_.get(), "PRAGMA synchronous=FULL");
    }
    return hasTable ? loadValues(reason) : OpenResult::Ok;
}

KeyValueStore::OpenResult KeyValueStore::checkIntegrity(std::string& reason) {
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
        reason = "integrity check failed: " + verdict;
        return OpenResult::Damaged;
    }
    reason = errorText(db_.get());
    // The statement is fixed and valid, so a plain error running it lies in the file (a format
    // or schema this SQLite cannot read): the file is unreadable, not the folder unwritable.
    const bool fileUnreadable = (rc & 0xff) == SQLITE_ERROR;
    return isDamageCode(rc) || fileUnreadable ? OpenResult::Damaged : OpenResult::Unusable;
}

KeyValueStore::OpenResult KeyValueStore::prepareSchema(std::string& reason, bool writable,
                                                       bool& hasTable) {
    int rc = SQLITE_OK;
    const Statement columns = prepare(db_.get(), "PRAGMA table_info(kv)", rc);
    if (rc != SQLITE_OK) {
        reason = errorText(db_.get());
        return isDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unusable;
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
        reason = errorText(db_.get());
        return isDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unusable;
    }
    if (count == 0 && !writable) {
        return OpenResult::Ok;
    }
    if (count == 0) {
        rc = execute(db_.get(), "CREATE TABLE kv(key TEXT PRIMARY KEY, value)");
        if (rc != SQLITE_OK) {
            reason = errorText(db_.get());
            return isDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unusable;
        }
    } else if (count != 2 || !keyColumn || !valueColumn) {
        reason = "table kv has an unknown layout";
        return OpenResult::Damaged;
    }
    hasTable = true;
    if (!writable) {
        return OpenResult::Ok;
    }
    upsert_ = prepare(db_.get(),
                      "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                      "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                      rc);
    if (rc != SQLITE_OK) {
        reason = errorText(db_.get());
        return OpenResult::Unusable;
    }
    return OpenResult::Ok;
}

KeyValueStore::OpenResult KeyValueStore::loadValues(std::string& reason) {
    int rc = SQLITE_OK;
    const Statement rows = prepare(db_.get(), "SELECT key, value FROM kv", rc);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            addRow(rows.get());
        }
    }
    if (rc == SQLITE_DONE) {
        return OpenResult::Ok;
    }
    values_.clear();
    reason = errorText(db_.get());
    return isDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unusable;
}

void KeyValueStore::addRow(sqlite3_stmt* row) {
    if (sqlite3_column_type(row, 0) == SQLITE_NULL) {
        return;
    }
    std::string key = columnText(row, 0);
    // Values of other types (REAL, BLOB, NULL) can only come from hand edits: they read as
    // absent and stay in the file until the game writes that key.
    switch (sqlite3_column_type(row, 1)) {
    case SQLITE_INTEGER:
        values_.insert_or_assign(std::move(key), sqlite3_column_int64(row, 1));
        break;
    case SQLITE_TEXT:
        values_.insert_or_assign(std::move(key), columnText(row, 1));
        break;
    default:
        break;
    }
}

void KeyValueStore::moveDamagedFileAside(const std::string& reason) {
    dropConnection();
    const std::filesystem::path aside = damagedName(path_);
    std::error_code error;
    std::filesystem::rename(path_, aside, error);
    if (error) {
        Log::error(kTag, path_.string() + " is damaged (" + reason +
                             ") and cannot be moved aside (" + error.message() +
                             "); the game plays on from defaults without saving");
        return;
    }
    // The journal files belong to the damaged copy; they travel with it.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::rename(path_.string() + suffix, aside.string() + suffix, error);
    }
    std::string reopenReason;
    const OpenResult reopened = tryOpen(reopenReason, Access::ReadWrite);
    if (reopened != OpenResult::Ok) {
        dropConnection();
    }
    Log::error(kTag, path_.string() + " is damaged (" + reason + "); moved aside as " +
                         aside.filename().string() + ", the game starts from defaults" +
                         (reopened == OpenResult::Ok ? std::string()
                                                     : " without saving (" + reopenReason + ")"));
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
    if (dirty_.empty() || !db_) {
        return;
    }
    std::string reason;
    if (writeDirtyValues(reason)) {
        dirty_.clear();
        lastFlushFailed_ = false;
        return;
    }
    // Changes stay pending, so the next flush retries; one line per run of failures.
    if (!lastFlushFailed_) {
        Log::error(kTag, "cannot write " + path_.string() + " (" + reason +
                             "); changes are kept in memory and the game plays on");
    }
    lastFlushFailed_ = true;
}

bool KeyValueStore::writeDirtyValues(std::string& reason) {
    sqlite3* db = db_.get();
    if (execute(db, "BEGIN IMMEDIATE") != SQLITE_OK) {
        reason = errorText(db);
        return false;
    }
    for (const std::string& key : dirty_) {
        sqlite3_stmt* statement = upsert_.get();
        sqlite3_reset(statement);
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const StoredValue& value = values_.find(key)->second;
        if (const auto* integer = std::get_if<std::int64_t>(&value)) {
            sqlite3_bind_int64(statement, 2, *integer);
        } else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_text(statement, 2, text.data(), static_cast<int>(text.size()),
                              SQLITE_STATIC);
        }
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (rc != SQLITE_DONE) {
            reason = errorText(db);
            execute(db, "ROLLBACK");
            return false;
        }
    }
    if (execute(db, "COMMIT") != SQLITE_OK) {
        reason = errorText(db);
        execute(db, "ROLLBACK");
        return false;
    }
    return true;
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
