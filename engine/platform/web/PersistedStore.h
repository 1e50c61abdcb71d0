// PersistedStore: the browser build's save store: the SQLite store on save.db, whose folder the
// page keeps in IndexedDB (emscripten's IDBFS, mounted by the page before the game starts).
// Every flush asks the page to copy the folder's changes to IndexedDB; the page runs one copy at
// a time, again when the folder changed meanwhile, and reports a storage or quota failure in one
// log line while the game plays on. Browser build only. Depends on engine/store and emscripten.
#pragma once

#include "engine/store/KeyValueStore.h"

#include <memory>

namespace engine::web {

class PersistedStore final : public KeyValueStore {
public:
    explicit PersistedStore(std::unique_ptr<KeyValueStore> store);

    std::int32_t getInteger(std::string_view key, std::int32_t defaultValue) const override;
    void setInteger(std::string_view key, std::int32_t value) override;
    bool getBool(std::string_view key, bool defaultValue) const override;
    void setBool(std::string_view key, bool value) override;
    std::string getString(std::string_view key, std::string_view defaultValue) const override;
    void setString(std::string_view key, std::string_view value) override;
    void flush() override;
    bool hasUnsavedChanges() const override;
    bool flushBeforeExit(std::chrono::milliseconds patience) override;
    void reload() override;
    void setMerge(Merge* merge) override;
    Merge* getMerge() const override;

    // Asks the page to copy the data folder to IndexedDB (Module.persistData).
    static void requestSync();

private:
    std::unique_ptr<KeyValueStore> store_;
};

} // namespace engine::web
