// LoadedSave: what the next launch of the game finds in a data folder's save.db, for tests that
// kill or starve the real game (started as a ChildProcess, its output in files, so everything it
// printed before a kill can be read afterwards). Test support.
#pragma once

#include "data/DataManager.h"
#include "engine/store/sqlite/KeyValueStore.h"
#include "support/ChildProcess.h"

#include <filesystem>
#include <string>
#include <vector>

// What the next launch finds in a data folder's save.db, read field by field: a field counts as
// stored when its value or its check is in the file (a first launch is killed before its first
// save leaves none), and a stored field must pass its check.
struct LoadedSave {
    bool writable = false; // the store has the file behind it
    int storedFields = 0;
    int failedChecks = 0; // stored fields whose check value does not pass
    std::int32_t starBalance = 0;
    std::int32_t gamesPlayed = 0;
    std::int32_t bestScore = 0;
};

inline LoadedSave loadSave(const std::filesystem::path& saveFile) {
    struct Field {
        std::string valueKey;
        std::string checkKey;
        std::uint32_t salt;
        std::int32_t* into;
    };
    LoadedSave loaded;
    std::int32_t ignored = 0;
    std::vector<Field> fields = {
        {"dat2001", "dat2004", DataManager::kStarBalanceSalt, &loaded.starBalance},
        {"dat2002", "dat2005", DataManager::kGamesPlayedSalt, &loaded.gamesPlayed},
        {"dat2011", "dat2006", DataManager::kBestScoreSalt, &loaded.bestScore},
        {"dat2008", "dat2009", DataManager::kSelectedSkinSalt, &ignored},
    };
    for (int i = 0; i < DataManager::kSkinCount; ++i) {
        fields.push_back({DataManager::skinValueKey(i), DataManager::skinCheckKey(i),
                          DataManager::skinSalt(i), &ignored});
    }
    const auto store = engine::sqlite::KeyValueStore::open(saveFile);
    loaded.writable = store->isPersistent();
    const auto present = [&store](const std::string& key) {
        return store->getInteger(key, 0) == store->getInteger(key, 1);
    };
    for (const Field& field : fields) {
        if (!present(field.valueKey) && !present(field.checkKey)) {
            continue;
        }
        loaded.storedFields += 1;
        const std::int32_t value = store->getInteger(field.valueKey, 0);
        const std::int32_t check = store->getInteger(field.checkKey, 0);
        loaded.failedChecks += DataManager::checkHash(value, check, field.salt) ? 0 : 1;
        *field.into = value;
    }
    return loaded;
}
