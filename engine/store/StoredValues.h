// StoredValues: values by key held in memory: what a merge writes, and a ValueSource over them.
// Header only, standard library only.
#pragma once

#include "engine/store/ValueSource.h"

#include <map>
#include <string>

namespace engine {

// Keys and values are owned copies. The transparent std::less<> lets a string_view be looked up
// without first building a string.
class StoredValues final : public ValueSource {
public:
    using Map = std::map<std::string, StoredValue, std::less<>>;

    StoredValues() = default;
    explicit StoredValues(Map values) : values_(std::move(values)) {}

    // Returns a copy, which stays valid when the map changes later.
    std::optional<StoredValue> read(std::string_view key) const override {
        const auto it = values_.find(key);
        return it == values_.end() ? std::nullopt : std::optional<StoredValue>(it->second);
    }
    void setInteger(std::string_view key, std::int32_t value) { set(key, std::int64_t{value}); }
    void setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }
    // The last write wins, whatever the type: setInteger("a", 1) and then setString("a", "x")
    // leaves the text x.
    void set(std::string_view key, StoredValue value) {
        values_.insert_or_assign(std::string(key), std::move(value));
    }
    void erase(std::string_view key) {
        // Erased by iterator, since std::map erases by a string_view key only from C++23; an
        // absent key changes nothing.
        if (const auto it = values_.find(key); it != values_.end()) {
            values_.erase(it);
        }
    }

    const Map& values() const { return values_; }
    bool empty() const { return values_.empty(); }
    std::size_t size() const { return values_.size(); }

private:
    Map values_;
};

} // namespace engine
