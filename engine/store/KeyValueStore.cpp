#include "engine/store/KeyValueStore.h"

#include "engine/store/memory/KeyValueStore.h"

namespace engine {

namespace {

std::unique_ptr<KeyValueStore>& installedStore() {
    static std::unique_ptr<KeyValueStore> store = std::make_unique<memory::KeyValueStore>();
    return store;
}

} // namespace

KeyValueStore& KeyValueStore::getInstance() {
    return *installedStore();
}

void KeyValueStore::install(std::unique_ptr<KeyValueStore> store) {
    installedStore() = store ? std::move(store) : std::make_unique<memory::KeyValueStore>();
}

bool KeyValueStore::flushBeforeExit(std::chrono::milliseconds /*patience*/) {
    flush();
    return !hasUnsavedChanges();
}

} // namespace engine
