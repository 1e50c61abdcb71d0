// ApiError: one refusal as the API sends it: an HTTP status and the protocol's refusal body.
#pragma once

#include "services/protocol/LeaderboardProtocol.h"

#include <nlohmann/json.hpp>
#include <string>

struct ApiError {
    int status = 400;
    std::string code;
    std::string message;

    nlohmann::json body() const { return protocol::refusalBody(code, message); }
};
