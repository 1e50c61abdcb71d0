// LeaderboardProtocol: what the game says to zundra-server and how it reads the answers, shared by
// every client (libcurl natively, the browser's fetch): the request bodies and paths, the board in
// the answers, which answers end a run's wait (taken, or refused by the server itself; a proxy's
// or a stranger's page is no word on the run), and the back-off before the next try. Pure; any
// thread. Depends on HttpClient's response type, the engine's log, JsonWriter, base64 and
// nlohmann-json.
#pragma once

#include "services/kit/HttpClient.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kit {

struct OnlineEntry {
    std::int64_t rank = 0;
    std::string name;
    int score = 0;
    bool you = false;
};

struct OnlineBoard {
    std::vector<OnlineEntry> top;
    // The player's own best, when the player has one on the board.
    std::optional<OnlineEntry> own;
    std::int64_t players = 0;
};

class LeaderboardProtocol {
public:
    static constexpr int kTopCount = 10;
    static constexpr const char* kRunsPath = "/v1/runs";
    static constexpr const char* kTopPath = "/v1/top?n=10";
    static constexpr const char* kMePath = "/v1/me";

    enum class Verdict { Taken, Refused, TryAgain };

    // The body of POST /v1/runs; an empty name becomes "Player-" and four hex digits of a hash
    // of the id, which tell players apart and give away too little of the id to matter.
    static std::string runRequest(const std::string& playerId, const std::string& name,
                                  const std::string& replay);
    static std::string meRequest(const std::string& playerId);

    static Verdict verdictOn(const HttpResponse& response);
    // The server's own refusal as "code: message"; empty when the answer is not one.
    static std::string refusalIn(const HttpResponse& response);
    // The score an answer to POST /v1/runs gives, if any.
    static std::optional<int> scoreIn(const HttpResponse& response);
    // Why an answer did not take the run, for the log.
    static std::string reasonOf(const HttpResponse& response);
    // One log line on an answer that ends a run's wait, and on the first of a run of failures.
    static void reportEnd(Verdict verdict, const HttpResponse& response);
    static void reportFirstFailure(const HttpResponse& response, std::size_t waiting);
    // The wait before try number failures + 1: firstRetry doubled per failure up to maxRetry, or
    // the server's Retry-After when that is longer (still at most maxRetry).
    static std::chrono::milliseconds backOff(int failures, std::chrono::milliseconds firstRetry,
                                             std::chrono::milliseconds maxRetry,
                                             double retryAfterSeconds);
    // The board in the answers to GET top and POST me (404: no own entry); nothing when they
    // are not such answers.
    static std::optional<OnlineBoard> parseBoard(const HttpResponse& top, const HttpResponse& me);
};

} // namespace kit
