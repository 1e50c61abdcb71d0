// KeyValueStore: the game's settings store, integers, booleans and strings by key. `set` changes
// memory only; `flush` makes every change since the last flush durable at once. The interface is
// the root of the store module; backends live in sqlite/ (save.db on disk) and memory/ (tests).
// Until a backend is installed, getInstance() is a memory store. A value of another type than the
// one asked for reads as the default. Not thread-safe: call from the frame-loop thread. Depends on
// the standard library only.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    static KeyValueStore& getInstance();
    // Replaces the running store (unflushed changes of the old one are dropped, so flush first).
    // A null pointer installs a fresh memory store.
    static void install(std::unique_ptr<KeyValueStore> store);

    virtual std::int32_t getInteger(std::string_view key, std::int32_t defaultValue) const = 0;
    virtual void setInteger(std::string_view key, std::int32_t value) = 0;
    // Booleans are the integers 0 and 1; any non-zero integer reads as true.
    virtual bool getBool(std::string_view key, bool defaultValue) const = 0;
    virtual void setBool(std::string_view key, bool value) = 0;
    virtual std::string getString(std::string_view key, std::string_view defaultValue) const = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual void flush() = 0;

    // Whether changes were made that are not in durable storage (a store that never writes
    // anywhere has none to lose).
    virtual bool hasUnsavedChanges() const { return false; }
    // The last flush, at exit: what a moment may cure (a lock, a full disk) is retried for up to
    // `patience`. True when nothing is left unsaved; false after saying so in one log line.
    virtual bool flushBeforeExit(std::chrono::milliseconds patience);
    // Takes in what other programs have written to the storage since it was read; a key changed
    // here and not yet flushed keeps its value.
    virtual void reload() {}
};

} // namespace engine
