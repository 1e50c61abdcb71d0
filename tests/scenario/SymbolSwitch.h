// The colour-symbol switch in a scenario's save, as a player leaves it who turned the symbols on
// or off in Settings: written into the data folder that runGame hands to the game.
#pragma once

#include "GameProcess.h"
#include "engine/store/sqlite/KeyValueStore.h"

#include <filesystem>

namespace scenario {

inline void saveSymbolSwitch(const TempDir& folder, bool on) {
    const std::filesystem::path data = folder.file("data");
    std::filesystem::create_directories(data);
    auto store = engine::sqlite::KeyValueStore::open(data / "save.db");
    store->setInteger("symbols.dat", on ? 1 : 0);
    store->flush();
}

} // namespace scenario
