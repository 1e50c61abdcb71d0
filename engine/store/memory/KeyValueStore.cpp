/*
 * Serves typed reads and writes from one ordered map. Setters go through put(), which counts and
 * stores; getters fall back to the default when the key is absent or holds the other type.
 */
#include "engine/store/memory/KeyValueStore.h"

namespace engine::memory {

std::int32_t KeyValueStore::getInteger(std::string_view key, std::int32_t defaultValue) const {
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : storedInteger(it->second).value_or(defaultValue);
}

void KeyValueStore::setInteger(std::string_view key, std::int32_t value) {
    put(key, std::int64_t{value});
}

bool KeyValueStore::getBool(std::string_view key, bool defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return defaultValue;
    }
    // Booleans share the integer type, so 5 from setInteger() reads as true.
    const auto* integer = std::get_if<std::int64_t>(&it->second);
    return integer == nullptr ? defaultValue : *integer != 0;
}

void KeyValueStore::setBool(std::string_view key, bool value) {
    put(key, std::int64_t{value ? 1 : 0});
}

std::string KeyValueStore::getString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    const auto* text = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return text == nullptr ? std::string(defaultValue) : *text;
}

void KeyValueStore::setString(std::string_view key, std::string_view value) {
    put(key, std::string(value));
}

bool KeyValueStore::contains(std::string_view key) const {
    return values_.contains(key);
}

void KeyValueStore::erase(std::string_view key) {
    const auto it = values_.find(key);
    // An absent key is left alone, and erasing never changes setCount_.
    if (it != values_.end()) {
        values_.erase(it);
    }
}

// Counts before comparing anything: setting one new key twice to the same value adds 2 to
// setCount_ but one entry to values_.
void KeyValueStore::put(std::string_view key, StoredValue value) {
    ++setCount_;
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

} // namespace engine::memory
