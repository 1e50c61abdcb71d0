// Base64: the standard alphabet with padding, for bytes that must travel or be kept as text
// (replays in JSON and in the text values of the store). Decoding is strict: no whitespace, no
// other alphabet, padding only at the end. Pure; any thread. Standard library only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Base64 {
public:
    static std::string encode(std::string_view bytes);
    static constexpr std::size_t encodedSize(std::size_t bytes) { return (bytes + 2) / 3 * 4; }
    static std::optional<std::string> decode(std::string_view text);
};

} // namespace engine
