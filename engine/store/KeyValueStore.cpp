/*
 * Hands access to the one running store, and its replacement, to a shared holder.
 */
#include "engine/store/KeyValueStore.h"

#include "engine/base/Installed.h"
#include "engine/store/memory/KeyValueStore.h"

namespace engine {

namespace {

using InstalledStore = Installed<KeyValueStore, memory::KeyValueStore>;

} // namespace

KeyValueStore& KeyValueStore::getInstance() {
    return InstalledStore::get();
}

void KeyValueStore::install(std::unique_ptr<KeyValueStore> store) {
    InstalledStore::install(std::move(store));
}

// A single flush without retries; a store that keeps the base hasUnsavedChanges() gets true.
bool KeyValueStore::flushBeforeExit(std::chrono::milliseconds /*patience*/) {
    flush();
    return !hasUnsavedChanges();
}

} // namespace engine
