// RequestJson: a request body read as one flat JSON object. Bodies nested deeper than kMaxDepth
// are refused before any value is built, so no body can exhaust the stack or memory.
// Depends on nlohmann-json.
#pragma once

#include "server/ApiError.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

class RequestJson {
public:
    static constexpr int kMaxDepth = 2;

    // The object, or nothing when the body is not JSON, too deep or not an object.
    static std::optional<nlohmann::json> parseObject(const std::string& body);
    // The refusal of a body parseObject gives nothing for.
    static ApiError notAnObject();
    // The object's string field, or nothing.
    static std::optional<std::string> text(const nlohmann::json& body, const char* name);
};
