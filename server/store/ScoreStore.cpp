/*
 * Picks the backend by prefix: "sqlite:board.db" opens the file board.db, and an address without
 * that prefix goes to PostgreSQL unchanged.
 */
#include "server/store/ScoreStore.h"

#include "server/store/postgres/ScoreStore.h"
#include "server/store/sqlite/ScoreStore.h"

std::unique_ptr<ScoreStore> ScoreStore::open(const std::string& address) {
    const std::string sqlitePrefix = "sqlite:";
    if (address.rfind(sqlitePrefix, 0) == 0) {
        return std::make_unique<sqlite::ScoreStore>(address.substr(sqlitePrefix.size()));
    }
    return std::make_unique<postgres::ScoreStore>(address);
}
