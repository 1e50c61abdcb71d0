// ValueSource: values by key as some storage holds them at one moment, read with the typed reads
// every store shares (a value of another type, or an integer beyond 32 bits, reads as the
// default). A merge reads the file through one inside its write transaction. Header only,
// standard library only.
#pragma once

#include "engine/store/StoredValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class ValueSource {
public:
    virtual ~ValueSource() = default;

    // The value under `key`, or nothing when the key is absent (or cannot be read).
    virtual std::optional<StoredValue> read(std::string_view key) const = 0;

    std::int32_t getInteger(std::string_view key, std::int32_t defaultValue) const {
        const std::optional<StoredValue> value = read(key);
        return value ? storedInteger(*value).value_or(defaultValue) : defaultValue;
    }
    std::string getString(std::string_view key, std::string_view defaultValue) const {
        const std::optional<StoredValue> value = read(key);
        const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
        return text ? *text : std::string(defaultValue);
    }
};

} // namespace engine
