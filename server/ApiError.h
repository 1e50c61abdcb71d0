// ApiError: one refusal as the API sends it: an HTTP status and {"error": {"code", "message"}}.
// The codes are stable for clients; the messages are for people.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

struct ApiError {
    int status = 400;
    std::string code;
    std::string message;

    nlohmann::json body() const { return {{"error", {{"code", code}, {"message", message}}}}; }
};
