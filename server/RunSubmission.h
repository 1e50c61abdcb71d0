// RunSubmission: a POST /v1/runs body read and checked, before anything is played: one flat JSON
// object with the player's id (kept only as its hash), a display name the board may show and the
// replay's bytes in strict base64. Anything else is the refusal the client is sent. Pure; any
// thread. Depends on RequestJson, PlayerId, DisplayName and the engine's base64.
#pragma once

#include "server/ApiError.h"

#include <string>
#include <variant>

struct RunSubmission {
    std::string playerHash;
    std::string name;
    std::string replay;

    static std::variant<RunSubmission, ApiError> parse(const std::string& body);
};
