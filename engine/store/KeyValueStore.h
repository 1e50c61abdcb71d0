// KeyValueStore: the game's settings store, integers, booleans and strings by key. `set` changes
// memory only; `flush` makes every change since the last flush durable at once. The interface is
// the root of the store module; backends live in sqlite/ (save.db on disk) and memory/ (tests).
// Until a backend is installed, getInstance() is a memory store. A value of another type than the
// one asked for reads as the default. Values that more than one writer may raise (counters, a
// best) are written through a Merge, never as they stood when read. Not thread-safe: call from the
// frame-loop thread. Depends on the standard library only.
#pragma once

#include "engine/store/StoredValues.h"
#include "engine/store/ValueSource.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
public:
    // Values written as what they add to what the file holds when they are written: another
    // writer, or a file that changed after it was read, then never loses what it holds.
    class Merge {
    public:
        virtual ~Merge() = default;
        // Whether a write is waiting for the next flush.
        virtual bool pending() const = 0;
        // Inside the write transaction: what to write, from what the file holds at this moment.
        // Everything in `writes` is committed with the store's other changes, or none of it.
        virtual void merge(const ValueSource& file, StoredValues& writes) = 0;
        // The transaction of the last merge is durable; its writes read back from the store.
        virtual void committed() = 0;
    };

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
    // The merge every flush runs from now on (none: null). It must outlive the store or be
    // cleared first.
    virtual void setMerge(Merge* merge) { merge_ = merge; }
    virtual Merge* getMerge() const { return merge_; }
    // The last flush, at exit: what a moment may cure (a lock, a full disk) is retried for up to
    // `patience`. True when nothing is left unsaved; false after saying so in one log line.
    virtual bool flushBeforeExit(std::chrono::milliseconds patience);
    // Takes in what other programs have written to the storage since it was read; a key changed
    // here and not yet flushed keeps its value.
    virtual void reload() {}

protected:
    Merge* merge() const { return merge_; }
    bool mergePending() const { return merge_ != nullptr && merge_->pending(); }

private:
    Merge* merge_ = nullptr;
};

} // namespace engine
