// QueryString: the value of one parameter of a URL's query ("n=10&x=y"), percent-decoded, with
// '+' as a space. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class QueryString {
public:
    // The first value of the parameter, or nothing when it is missing or badly encoded.
    static std::optional<std::string> value(std::string_view query, std::string_view name);
    static std::optional<std::string> decoded(std::string_view text);
};
