/*
 * Checks the key-value store through its shared interface on the memory and SQLite backends, then
 * the SQLite file itself. Stores change in memory first and reach the file on a flush, so many
 * tests close and reopen the store, or look at the file through a separate SQLite connection, to
 * tell the two apart. The later parts spoil a file in chosen ways and count the rows that survive,
 * and then take away the means to save at all, where the store must go on working from memory.
 * Each test has a temporary folder of its own.
 */
#include "engine/store/KeyValueStore.h"

#include "engine/store/memory/KeyValueStore.h"
#include "engine/store/sqlite/KeyValueStore.h"
#include "support/LogCapture.h"
#include "support/SqliteProbe.h"
#include "support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <unistd.h>

namespace {

using StoreFactory = std::function<std::unique_ptr<engine::KeyValueStore>(const TempDir&)>;

// One store implementation under test. The factory gets the test's folder, which the memory
// backend ignores.
struct Backend {
    const char* name;
    StoreFactory make;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures, instead of
// the raw bytes of the struct.
void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.name;
}

class EveryStore : public ::testing::TestWithParam<Backend> {
protected:
    TempDir dir;
    // Must stay declared after dir: members are built in order, so the folder exists when the
    // factory runs, and destroyed in reverse, so the store closes before the folder goes.
    std::unique_ptr<engine::KeyValueStore> store = GetParam().make(dir);
};

TEST_P(EveryStore, ReadsBackEachTypeAndDefaultsOnAbsentOrOtherType) {
    // The limits of the 32-bit range show that no value inside it is taken for an error or cut
    // short.
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    store->setInteger("min", kMin);
    store->setInteger("max", kMax);
    store->setBool("yes", true);
    store->setBool("no", false);
    store->setString("text", "Zündra \"quoted\" 'single'");
    store->setString("empty", "");
    store->flush();

    EXPECT_EQ(store->getInteger("min", 7), kMin);
    EXPECT_EQ(store->getInteger("max", 7), kMax);
    EXPECT_TRUE(store->getBool("yes", false));
    EXPECT_FALSE(store->getBool("no", true));
    // Booleans share the integer type, so true reads back as 1 and not as the default 7.
    EXPECT_EQ(store->getInteger("yes", 7), 1);
    EXPECT_EQ(store->getString("text", "x"), "Zündra \"quoted\" 'single'");
    EXPECT_EQ(store->getString("empty", "x"), "");

    EXPECT_EQ(store->getInteger("absent", -5), -5);
    EXPECT_TRUE(store->getBool("absent", true));
    EXPECT_EQ(store->getString("absent", "fallback"), "fallback");
    // The key exists here but holds the other type, which counts as absent: the caller's default
    // comes back and nothing is converted.
    EXPECT_EQ(store->getInteger("text", 3), 3);
    EXPECT_FALSE(store->getBool("text", false));
    EXPECT_EQ(store->getString("max", "fallback"), "fallback");
}

TEST_P(EveryStore, LaterSetReplacesValueAndType) {
    store->setInteger("k", 1);
    store->setString("k", "now text");
    // The key holds one value of one type, so setting text removes the integer 1 and the default
    // -1 is returned.
    EXPECT_EQ(store->getInteger("k", -1), -1);
    EXPECT_EQ(store->getString("k", ""), "now text");
    store->setInteger("k", 9);
    store->flush();
    EXPECT_EQ(store->getInteger("k", -1), 9);
}

INSTANTIATE_TEST_SUITE_P(
    Backends, EveryStore,
    ::testing::Values(
        Backend{"memory",
                [](const TempDir&) { return std::make_unique<engine::memory::KeyValueStore>(); }},
        Backend{"sqlite",
                [](const TempDir& dir) {
                    return engine::sqlite::KeyValueStore::open(dir.path() / "save.db");
                }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

class SqliteStore : public ::testing::Test {
protected:
    std::filesystem::path file() const { return dir.path() / "save.db"; }
    std::unique_ptr<engine::sqlite::KeyValueStore> open() {
        return engine::sqlite::KeyValueStore::open(file());
    }

    TempDir dir;
};

TEST_F(SqliteStore, StoresIntegersAsIntegerTextsAsTextAndBooleansAsZeroOne) {
    {
        // The inner scope closes the store before the probe opens the file, so the rows seen are
        // those on disk.
        auto store = open();
        EXPECT_TRUE(store->isPersistent());
        store->setInteger("dat2001", 42);
        store->setBool("music.dat", true);
        store->setBool("sound.dat", false);
        store->setString("name", "a'b");
        store->flush();
    }
    SqliteProbe probe(file());
    EXPECT_EQ(probe.rows("select key, typeof(value), value from kv order by key"),
              (std::vector<std::string>{"dat2001|integer|42", "music.dat|integer|1",
                                        "name|text|a'b", "sound.dat|integer|0"}));
    // SQLite records WAL mode in the database file, so a new connection reports what the store
    // chose.
    EXPECT_EQ(probe.rows("pragma journal_mode"), std::vector<std::string>{"wal"});
}

TEST_F(SqliteStore, KeysAreDataNeverStatementText) {
    // Pasted into a statement, the quote would end the literal and the rest would run as SQL. Used
    // as both key and value, it must come back unchanged after a reopen.
    const std::string hostile = "x'); DROP TABLE kv; --";
    {
        auto store = open();
        store->setString(hostile, hostile);
        store->flush();
    }
    auto reopened = open();
    EXPECT_EQ(reopened->getString(hostile, ""), hostile);
}

TEST_F(SqliteStore, OnlyFlushedChangesSurviveACrash) {
    {
        auto store = open();
        store->setInteger("flushed", 1);
        store->flush();
        // Set after the flush, so these two live in memory alone. The destructor does not write
        // them, which is why the reopened store gives 1 for the first key and the default for the
        // second.
        store->setInteger("flushed", 2);
        store->setInteger("pending", 3);
        // Destroyed without a flush, as a crash would leave it.
    }
    auto reopened = open();
    EXPECT_EQ(reopened->getInteger("flushed", -1), 1);
    EXPECT_EQ(reopened->getInteger("pending", -1), -1);
}

TEST_F(SqliteStore, OneFlushIsOneTransaction) {
    auto store = open();
    for (int i = 0; i < 80; ++i) {
        store->setInteger("key" + std::to_string(i), i);
    }
    // The store stays open while the journal is measured, because SQLite normally removes the -wal
    // file when the last connection closes.
    store->flush();
    // Each commit appends at least one frame of a page to the journal; 80 separate commits
    // would leave 80 frames or more.
    constexpr std::uintmax_t kHeader = 32;
    // A WAL frame is a 24-byte header and one page, 4096 bytes here. Three frames would make a
    // file of 32 + 3 * 4120 = 12392 bytes, and the division below gives 3 again.
    constexpr std::uintmax_t kFrame = 24 + 4096;
    const auto frames = (std::filesystem::file_size(file().string() + "-wal") - kHeader) / kFrame;
    EXPECT_GT(frames, 0u);
    EXPECT_LT(frames, 10u);
    SqliteProbe probe(file());
    EXPECT_EQ(probe.rows("select count(*) from kv"), std::vector<std::string>{"80"});
}

TEST_F(SqliteStore, FailedFlushWritesNothingLogsOnceAndRetries) {
    auto store = open();
    store->setInteger("a", 1);
    store->flush();
    SqliteProbe other(file());
    // Takes the write lock and holds it, so the store's flushes fail while reads still work.
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);

    LogCapture log;
    store->setInteger("a", 2);
    store->setInteger("b", 3);
    store->flush();
    store->flush();
    // Two flushes failed in a row, but the message is logged for the first alone, so a lasting
    // fault does not fill the log.
    EXPECT_EQ(log.countContaining("cannot write"), 1);
    EXPECT_EQ(other.rows("select key, value from kv order by key"),
              std::vector<std::string>{"a|1"});
    // The failed flush keeps the new value in memory, still waiting to be written.
    EXPECT_EQ(store->getInteger("a", -1), 2);

    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    // With the lock released, the same pending changes go out without being set again.
    store->flush();
    EXPECT_EQ(other.rows("select key, value from kv order by key"),
              (std::vector<std::string>{"a|2", "b|3"}));
}

TEST_F(SqliteStore, ReloadTakesInWhatOthersWroteAndKeepsUnflushedChanges) {
    auto store = open();
    store->setInteger("theirs", 1);
    store->setInteger("mine", 1);
    store->flush();
    SqliteProbe other(file());
    // The update has no where clause, so "mine" also becomes 7 in the file. That makes the check
    // below meaningful: the pending 2 has to win over a value that really changed.
    ASSERT_EQ(other.exec("update kv set value = 7; insert into kv values('new', 3)"), SQLITE_OK);
    store->setInteger("mine", 2);
    store->reload();
    EXPECT_EQ(store->getInteger("theirs", -1), 7);
    EXPECT_EQ(store->getInteger("new", -1), 3);
    EXPECT_EQ(store->getInteger("mine", -1), 2) << "a change not yet flushed wins";
    store->flush();
    EXPECT_EQ(other.rows("select key, value from kv order by key"),
              (std::vector<std::string>{"mine|2", "new|3", "theirs|7"}));
}

TEST_F(SqliteStore, KeepsTablesOfOthersAndValuesOfUnknownTypeUntilWritten) {
    {
        SqliteProbe probe(file());
        // The column names differ in case from those used elsewhere, and Value has no declared
        // type, so SQLite keeps each value in the type it was inserted with.
        probe.exec("create table kv(KEY text primary key, Value);"
                   "create table leaderboard(score INTEGER);"
                   "insert into leaderboard values(37);"
                   "insert into kv values('real', 1.5), ('blob', x'00'), ('n', 7)");
    }
    auto store = open();
    // A real or a blob is neither integer nor text to the store, so it reads as the default.
    EXPECT_EQ(store->getInteger("real", -1), -1);
    EXPECT_EQ(store->getString("blob", "none"), "none");
    EXPECT_EQ(store->getInteger("n", -1), 7);
    store->setInteger("n", 8);
    store->flush();
    SqliteProbe probe(file());
    EXPECT_EQ(probe.rows("select score from leaderboard"), std::vector<std::string>{"37"});
    // Flushing "n" must leave the other rows alone: they keep their types although the store could
    // not read them.
    EXPECT_EQ(probe.rows("select key, typeof(value) from kv order by key"),
              (std::vector<std::string>{"blob|blob", "n|integer", "real|real"}));
}

TEST_F(SqliteStore, IntegerBeyondThirtyTwoBitsReadsAsDefault) {
    {
        SqliteProbe probe(file());
        probe.exec("create table kv(key TEXT PRIMARY KEY, value);"
                   "insert into kv values('big', 99999999999)");
    }
    // 99999999999 is above the 32-bit maximum of 2147483647, so the default 5 is returned rather
    // than a truncated number.
    EXPECT_EQ(open()->getInteger("big", 5), 5);
}

// One way to spoil a save file and what opening it should then yield.
struct DamagedCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
    // Of the rows key0 .. key299 (each 1000 plus its number), how many are read back.
    int kept;
    // Whether the log line says "repaired". False does not mean rows were lost: some cases keep
    // all 300 without it.
    bool repaired;
};

void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.name;
}

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rows key0 .. key299 read back with their own values; any other value is a fault.
int keptValues(const engine::KeyValueStore& store) {
    int kept = 0;
    for (int i = 0; i < 300; ++i) {
        // -1 stands for a missing row, which cannot be confused with a stored value, since those
        // run from 1000 to 1299.
        const std::int32_t value = store.getInteger("key" + std::to_string(i), -1);
        EXPECT_TRUE(value == -1 || value == 1000 + i) << "key" << i << " = " << value;
        kept += value == 1000 + i ? 1 : 0;
    }
    return kept;
}

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {
protected:
    TempDir dir;
};

TEST_P(DamagedFile, IsMovedAsideAndWhatCanBeReadIsKept) {
    const auto file = dir.path() / "save.db";
    GetParam().damage(file);
    // Taken before the open, which moves the file away, so the copy set aside can be compared byte
    // for byte.
    const std::string original = readBytes(file);

    LogCapture log;
    auto store = engine::sqlite::KeyValueStore::open(file);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.countContaining("damaged"), 1);
    EXPECT_EQ(log.countContaining("repaired"), GetParam().repaired ? 1 : 0) << log.lines().front();
    EXPECT_TRUE(store->isPersistent());
    EXPECT_EQ(keptValues(*store), GetParam().kept);

    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().starts_with("save.db.damaged-")) {
            aside.push_back(entry.path());
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside.front()), original) << "the refused file is kept as it was";

    // What was kept is in the file the store goes on with, beside what it saves next.
    store->setInteger("dat2001", 4);
    store->flush();
    // Closes the store first, so the values read next come from the file and not from this store's
    // memory.
    store.reset();
    auto reopened = engine::sqlite::KeyValueStore::open(file);
    EXPECT_EQ(reopened->getInteger("dat2001", -1), 4);
    EXPECT_EQ(keptValues(*reopened), GetParam().kept);
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the bytes are written before
    // the function returns.
    std::ofstream(file, std::ios::binary) << text;
}

// 300 rows, a hundred bytes of key each so that they fill several pages of the table and of
// its key index.
void fill(const std::filesystem::path& file) {
    SqliteProbe probe(file);
    probe.exec("create table kv(key TEXT PRIMARY KEY, value)");
    for (int i = 0; i < 300; ++i) {
        probe.exec("insert into kv values('key" + std::to_string(i) + "' || '', " +
                   std::to_string(1000 + i) + ")");
    }
}

// The number of a page of the table or index `name` (`nth` of its leaves, or its root).
long pageOf(const std::filesystem::path& file, const std::string& name, const char* type, int nth) {
    // The dbstat table lists the pages of each table and index. Ordering by page number makes
    // `nth`, counted from 0, pick the same page for the same file.
    const auto rows = SqliteProbe(file).rows(
        "select pageno from dbstat where name = '" + name + "' and pagetype = '" + type +
        "' order by pageno limit 1 offset " + std::to_string(nth));
    // SQLite numbers pages from 1, so 0 means that no page matched.
    return rows.empty() ? 0 : std::stol(rows.front());
}

void scribble(const std::filesystem::path& file, long page, long offset, long bytes) {
    // Opening for both reading and writing keeps the existing contents; writing alone would empty
    // the file.
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    // Pages count from 1, so page 3 at offset 0 starts at byte 8192.
    out.seekp((page - 1) * 4096 + offset);
    const std::string garbage(static_cast<std::size_t>(bytes), '\x5a');
    out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFile,
    ::testing::Values(
        DamagedCase{
            "NotADatabase",
            [](const std::filesystem::path& file) { writeText(file, std::string(8192, 'z')); }, 0,
            false},
        DamagedCase{"WrongSchema",
                    [](const std::filesystem::path& file) {
                        // A table of the right name without the key and value columns: a valid
                        // database, but nothing in it to keep.
                        SqliteProbe(file).exec("create table kv(a, b, c)");
                    },
                    0, false},
        DamagedCase{"UnsupportedFormat",
                    [](const std::filesystem::path& file) {
                        fill(file);
                        // A schema format number no SQLite knows, as a newer or broken writer
                        // might leave it (header bytes 44 to 47).
                        std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
                        bytes.seekp(44);
                        // The length is given because the leading zero bytes would end a C string.
                        // SQLite reads header numbers high byte first, so this is 101.
                        bytes.write("\0\0\0\x65", 4);
                    },
                    300, false},
        // A key in the index no longer matches its row: rebuilding the index cures it.
        DamagedCase{"IndexKeyChanged",
                    [](const std::filesystem::path& file) {
                        fill(file);
                        // One byte near the page end, where SQLite puts cell contents, so the page
                        // header stays intact.
                        scribble(file, pageOf(file, "sqlite_autoindex_kv_1", "leaf", 0), 4094, 1);
                    },
                    300, true},
        // The index page cannot be read at all: the table still can, row by row.
        DamagedCase{"IndexPageScribbled",
                    [](const std::filesystem::path& file) {
                        fill(file);
                        // The first 64 bytes cover the page header and the start of the cell
                        // pointers, without which no entry can be found.
                        scribble(file, pageOf(file, "sqlite_autoindex_kv_1", "leaf", 0), 0, 64);
                    },
                    300, false},
        DamagedCase{"TableLeafScribbled",
                    [](const std::filesystem::path& file) {
                        fill(file);
                        // The second leaf is overwritten whole. The 30 rows it held are gone,
                        // which leaves 270.
                        scribble(file, pageOf(file, "kv", "leaf", 1), 0, 4096);
                    },
                    270, false},
        // SQLite reaches no row without the table's root; its leaves are read one by one.
        DamagedCase{"TableRootScribbled",
                    [](const std::filesystem::path& file) {
                        fill(file);
                        scribble(file, pageOf(file, "kv", "internal", 0), 0, 4096);
                    },
                    300, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SqliteStore, UnopenableFileLeavesAMemoryStoreAndOneLogLine) {
    writeText(dir.path() / "not-a-folder", "x");
    LogCapture log;
    // The parent is a plain file, so no database can be created below it, whatever the user's
    // rights.
    auto store = engine::sqlite::KeyValueStore::open(dir.path() / "not-a-folder" / "save.db");
    EXPECT_FALSE(store->isPersistent());
    store->setInteger("dat2001", 3);
    store->flush();
    EXPECT_EQ(store->getInteger("dat2001", -1), 3);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.countContaining("without saving"), 1);
}

// Runs in a forked child that cannot write the folder: as the superuser it drops to an
// unprivileged user, since permissions do not bind the superuser. Exits 0 when all held.
[[noreturn]] void openInReadOnlyFolder(const std::filesystem::path& file) {
    const auto fail = [](const char* what) {
        std::fprintf(stderr, "%s\n", what);
        // Ends the child at once, skipping exit handlers and static destructors copied from the
        // parent. The message is already out, as stderr is unbuffered.
        std::_Exit(1);
    };
    if (geteuid() == 0 && setuid(65534) != 0) {
        fail("cannot drop privileges");
    }
    LogCapture log;
    auto store = engine::sqlite::KeyValueStore::open(file);
    if (store->isPersistent()) {
        fail("a read-only folder was taken for writable");
    }
    if (store->getInteger("kept", -1) != 1) {
        fail("the saved value was not read");
    }
    store->setInteger("kept", 2);
    // Neither flush can write; the second is there to show that the log still holds one line.
    store->flush();
    store->flush();
    if (store->getInteger("kept", -1) != 2) {
        fail("a set was lost");
    }
    if (log.lines().size() != 1 ||
        log.lines().front().find("with the saved values") == std::string::npos) {
        fail("expected one line saying the game plays on with the saved values");
    }
    std::_Exit(0);
}

TEST_F(SqliteStore, ReadOnlyFolderIsReadAndTheGamePlaysOn) {
    {
        auto store = open();
        store->setInteger("kept", 1);
        store->flush();
    }
    using std::filesystem::perms;
    // Without write permission on the folder, SQLite cannot create its journal files there.
    std::filesystem::permissions(dir.path(), perms::owner_read | perms::owner_exec |
                                                 perms::group_read | perms::group_exec |
                                                 perms::others_read | perms::others_exec);
    // The child process changes its user, which cannot be undone, so this must not run in the test
    // process itself.
    EXPECT_EXIT(openInReadOnlyFolder(file()), ::testing::ExitedWithCode(0), "");
    // Gives the write permission back, so that the probe can open the file normally and the folder
    // can be deleted.
    std::filesystem::permissions(dir.path(), perms::owner_all);
    SqliteProbe probe(file());
    // The child's 2 stayed in its memory; the file still holds the 1 flushed at the start.
    EXPECT_EQ(probe.rows("select value from kv where key = 'kept'"), std::vector<std::string>{"1"});
}

} // namespace
