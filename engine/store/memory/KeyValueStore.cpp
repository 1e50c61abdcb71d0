/*
 * Answers typed reads straight from one in-memory map and sends the setters and a flush's merged
 * values through put(), which counts them. erase() changes the map without counting.
 */
#include "engine/store/memory/KeyValueStore.h"

namespace engine::memory {

std::int32_t KeyValueStore::getInteger(std::string_view key, std::int32_t defaultValue) const {
    return values_.getInteger(key, defaultValue);
}

void KeyValueStore::setInteger(std::string_view key, std::int32_t value) {
    put(key, std::int64_t{value});
}

bool KeyValueStore::getBool(std::string_view key, bool defaultValue) const {
    const std::optional<StoredValue> value = values_.read(key);
    // Tested at 64 bits with no range check, so 5000000000 reads as true here although getInteger
    // gives the default for it.
    const auto* integer = value ? std::get_if<std::int64_t>(&*value) : nullptr;
    return integer == nullptr ? defaultValue : *integer != 0;
}

void KeyValueStore::setBool(std::string_view key, bool value) {
    put(key, std::int64_t{value ? 1 : 0});
}

std::string KeyValueStore::getString(std::string_view key, std::string_view defaultValue) const {
    return values_.getString(key, defaultValue);
}

void KeyValueStore::setString(std::string_view key, std::string_view value) {
    put(key, std::string(value));
}

void KeyValueStore::flush() {
    ++flushCount_;
    if (!mergePending()) {
        return;
    }
    // The merge fills a separate set, so values_ stays unchanged while it reads; committed() comes
    // last because the writes must read back from the store by then.
    StoredValues writes;
    merge()->merge(values_, writes);
    for (const auto& [key, value] : writes.values()) {
        put(key, value);
    }
    merge()->committed();
}

bool KeyValueStore::contains(std::string_view key) const {
    return values_.read(key).has_value();
}

void KeyValueStore::erase(std::string_view key) {
    values_.erase(key);
}

void KeyValueStore::put(std::string_view key, StoredValue value) {
    // Counts a set even when the value stays the same.
    ++setCount_;
    values_.set(key, std::move(value));
}

} // namespace engine::memory
