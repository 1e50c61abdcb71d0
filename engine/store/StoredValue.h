// StoredValue: one value of a key/value store, an integer or a text, and the typed reads every
// backend shares (a value of another type, or an integer out of 32-bit range, reads as the
// default). Header only, standard library only.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>

namespace engine {

// An integer wider than 32 bits can only come from a hand-edited file; it is kept as read.
using StoredValue = std::variant<std::int64_t, std::string>;

inline std::optional<std::int32_t> storedInteger(const StoredValue& value) {
    const auto* integer = std::get_if<std::int64_t>(&value);
    if (integer == nullptr || *integer < std::numeric_limits<std::int32_t>::min() ||
        *integer > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*integer);
}

} // namespace engine
