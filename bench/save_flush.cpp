// save_flush: what one save costs on a real disk, as the game makes it at every star it takes
// (a value and its check, then a flush): the game's own save of a star (DataManager::saveCoin,
// which merges the progress with what the file holds inside the transaction), the store's flush
// of the two rows (one WAL transaction with synchronous=FULL, then the checkpoint that keeps the
// WAL from growing), against the bare SQLite commit of the same two rows without that
// checkpoint, in the same run and folder. The folder is $ZUNDRA_BENCH_DIR, else the system temp
// folder: point it at the disk players save on. Run: build/release/bench/save_flush. Depends on
// DataManager, the engine store and SQLite.
#include "data/DataManager.h"
#include "engine/store/sqlite/KeyValueStore.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sqlite3.h>
#include <string>

namespace {

namespace fs = std::filesystem;

// A fresh folder for one benchmark, removed with its files.
class Folder {
public:
    Folder() {
        const char* base = std::getenv("ZUNDRA_BENCH_DIR");
        std::random_device seed;
        path_ = fs::path(base != nullptr ? base : fs::temp_directory_path().string()) /
                ("zundra-save-flush-" + std::to_string(seed()));
        fs::create_directories(path_);
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    fs::path file() const { return path_ / "save.db"; }

private:
    fs::path path_;
};

void BM_StoreFlushOfAStar(benchmark::State& state) {
    const Folder folder;
    auto store = engine::sqlite::KeyValueStore::open(folder.file());
    std::int32_t stars = 0;
    for (auto _ : state) {
        ++stars;
        store->setInteger("dat2001", stars);
        store->setInteger("dat2004", stars * 7);
        store->flush();
    }
    benchmark::DoNotOptimize(store->hasUnsavedChanges());
}
BENCHMARK(BM_StoreFlushOfAStar)->Unit(benchmark::kMicrosecond);

void BM_GameSaveOfAStar(benchmark::State& state) {
    const Folder folder;
    engine::KeyValueStore::install(engine::sqlite::KeyValueStore::open(folder.file()));
    DataManager* data = DataManager::getInstance();
    data->loadData();
    for (auto _ : state) {
        data->starBalance += 1;
        data->saveCoin();
    }
    benchmark::DoNotOptimize(DataManager::hasUnsavedProgress());
    engine::KeyValueStore::install(nullptr);
}
BENCHMARK(BM_GameSaveOfAStar)->Unit(benchmark::kMicrosecond);

// The same two rows in one WAL transaction with synchronous=FULL, no checkpoint.
void BM_BareSqliteCommitOfAStar(benchmark::State& state) {
    const Folder folder;
    sqlite3* db = nullptr;
    sqlite3_open(folder.file().c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE kv(key TEXT PRIMARY KEY, value)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, &upsert, nullptr);
    std::int64_t stars = 0;
    for (auto _ : state) {
        ++stars;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const auto& [key, value] : {std::pair{"dat2001", stars}, {"dat2004", stars * 7}}) {
            sqlite3_bind_text(upsert, 1, key, -1, SQLITE_STATIC);
            sqlite3_bind_int64(upsert, 2, value);
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteCommitOfAStar)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
