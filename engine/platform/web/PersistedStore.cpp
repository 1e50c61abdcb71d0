/*
 * Forwards each store call to the wrapped store and returns its answer unchanged; the two flushes
 * then also call into the page. A setter alone asks nothing of the page, so a new value waits for
 * a flush before its copy is requested.
 */
#include "engine/platform/web/PersistedStore.h"

#include <emscripten.h>

// A page that defines no persistData makes this a silent no-op.
EM_JS(void, zundra_persist_data, (), {
    if (Module.persistData)
        Module.persistData();
});

namespace engine::web {

PersistedStore::PersistedStore(std::unique_ptr<KeyValueStore> store) : store_(std::move(store)) {}

std::int32_t PersistedStore::getInteger(std::string_view key, std::int32_t defaultValue) const {
    return store_->getInteger(key, defaultValue);
}

void PersistedStore::setInteger(std::string_view key, std::int32_t value) {
    store_->setInteger(key, value);
}

bool PersistedStore::getBool(std::string_view key, bool defaultValue) const {
    return store_->getBool(key, defaultValue);
}

void PersistedStore::setBool(std::string_view key, bool value) {
    store_->setBool(key, value);
}

std::string PersistedStore::getString(std::string_view key, std::string_view defaultValue) const {
    return store_->getString(key, defaultValue);
}

void PersistedStore::setString(std::string_view key, std::string_view value) {
    store_->setString(key, value);
}

void PersistedStore::flush() {
    store_->flush();
    requestSync();
}

bool PersistedStore::hasUnsavedChanges() const {
    return store_->hasUnsavedChanges();
}

// The result speaks for the wrapped store alone: the request to the page returns nothing, so true
// does not mean its copy is done. The page is asked even when saved is false.
bool PersistedStore::flushBeforeExit(std::chrono::milliseconds patience) {
    const bool saved = store_->flushBeforeExit(patience);
    requestSync();
    return saved;
}

void PersistedStore::reload() {
    store_->reload();
}

void PersistedStore::setMerge(Merge* merge) {
    store_->setMerge(merge);
}

KeyValueStore::Merge* PersistedStore::getMerge() const {
    return store_->getMerge();
}

void PersistedStore::requestSync() {
    zundra_persist_data();
}

} // namespace engine::web
