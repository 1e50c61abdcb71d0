// SecondWriter: another writer of a save.db, as a second copy of the game would be, for the save
// soak: `second_writer SAVE STARS GAMES` loads the save as the game does, adds STARS stars and
// GAMES runs played, saves and exits; it prints "added STARS GAMES" and exits 0 once that is
// durable, or exits 1 having written nothing (the file was held or the disk full for longer than
// it waits). It takes no folder lock: it is the writer the lock does not keep out.
#include "data/DataManager.h"
#include "engine/store/sqlite/KeyValueStore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: second_writer SAVE STARS GAMES\n");
        return 2;
    }
    const int stars = std::atoi(argv[2]);
    const int games = std::atoi(argv[3]);
    engine::KeyValueStore::install(engine::sqlite::KeyValueStore::open(argv[1]));
    DataManager* data = DataManager::getInstance();
    data->loadData();
    data->starBalance += stars;
    data->gamesPlayed += games;
    data->saveData();
    const bool saved =
        engine::KeyValueStore::getInstance().flushBeforeExit(std::chrono::milliseconds(500));
    engine::KeyValueStore::install(nullptr);
    if (!saved) {
        return 1;
    }
    std::printf("added %d %d\n", stars, games);
    return 0;
}
