// BoardRequests: the leaderboard API as the server tests speak it: player ids, run bodies, and
// answers read as JSON, with the check every refusal must pass.
#pragma once

#include "HttpTestClient.h"
#include "engine/base/Base64.h"
#include "gameplay/run/Replay.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

using nlohmann::json;

inline std::string playerId(int n) {
    char id[33];
    std::snprintf(id, sizeof id, "%08x%08x%08x%08x", 0x5eed0000u + static_cast<unsigned>(n),
                  0xabcdefu, 0x1234567u, static_cast<unsigned>(n) * 2654435761u);
    return id;
}

inline json runBody(int player, const Replay& replay, const std::string& name = "Player") {
    return {{"player", playerId(player)},
            {"name", name},
            {"replay", engine::Base64::encode(replay.encode())}};
}

struct Answer {
    int status = 0;
    json body;
    HttpAnswer raw;
};

inline Answer answerOf(HttpAnswer raw) {
    json body = json::parse(raw.body, nullptr, false);
    return {raw.status, std::move(body), std::move(raw)};
}

inline Answer post(HttpTestClient& client, const std::string& path, const std::string& body) {
    return answerOf(client.post(path, body));
}

inline Answer post(HttpTestClient& client, const std::string& path, const json& body) {
    return post(client, path, body.dump());
}

inline Answer get(HttpTestClient& client, const std::string& path) {
    return answerOf(client.get(path));
}

// Every refusal: the status, and one error object with its code and a message.
inline void expectRefusal(const Answer& answer, int status, const std::string& code) {
    EXPECT_EQ(answer.status, status) << answer.body.dump();
    ASSERT_TRUE(answer.body.is_object() && answer.body.contains("error"))
        << code << ": " << answer.body.dump();
    EXPECT_EQ(answer.body["error"]["code"], code) << answer.body.dump();
    EXPECT_FALSE(answer.body["error"]["message"].get<std::string>().empty()) << code;
}
