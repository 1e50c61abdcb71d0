// Base64: the standard alphabet with padding, as the clients send replays in JSON. Decoding is
// strict: no whitespace, no other alphabet, padding only at the end. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class Base64 {
public:
    static std::string encode(std::string_view bytes);
    static std::optional<std::string> decode(std::string_view text);
};
