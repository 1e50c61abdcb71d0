/*
 * Builds the JSON bodies sent to the leaderboard server and turns its answers into verdicts,
 * scores and boards. Answers are parsed without exceptions and their shape is checked before
 * fields are read, because a proxy may reply with something else entirely. A client sends a run,
 * asks for the verdict, then either reports the end or waits for the back-off and sends again. No
 * state is kept between calls, so counting failures is left to the caller.
 */
#include "services/kit/LeaderboardProtocol.h"

#include "engine/base/Base64.h"
#include "engine/base/JsonWriter.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace kit {

namespace {

using nlohmann::json;

// With exceptions off, a malformed body gives a discarded value. That value is not an object, so
// the callers' is_object() checks also catch broken JSON.
json parsed(const HttpResponse& response) {
    return json::parse(response.body, nullptr, false);
}

// Rank, name and score must all be present with the right type, or the whole entry is dropped. The
// "you" flag is optional and counts as false when it is missing or not a boolean.
std::optional<OnlineEntry> entryIn(const json& entry) {
    if (!entry.is_object()) {
        return std::nullopt;
    }
    const auto rank = entry.find("rank");
    const auto name = entry.find("name");
    const auto score = entry.find("score");
    if (rank == entry.end() || !rank->is_number_integer() || name == entry.end() ||
        !name->is_string() || score == entry.end() || !score->is_number_integer()) {
        return std::nullopt;
    }
    OnlineEntry out;
    out.rank = rank->get<std::int64_t>();
    out.name = name->get<std::string>();
    out.score = score->get<int>();
    const auto you = entry.find("you");
    out.you = you != entry.end() && you->is_boolean() && you->get<bool>();
    return out;
}

// A 32-bit FNV-1a hash, so one id gives the same name on every run. The cast to unsigned char
// keeps bytes above 127 from being sign-extended, and the multiplication wraps by design. Only the
// low 16 bits are shown: a hash ending in 9DC5 gives "Player-9DC5".
std::string nameFor(const std::string& playerId) {
    std::uint32_t hash = 2166136261u;
    for (const char c : playerId) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string name = "Player-";
    for (int shift = 12; shift >= 0; shift -= 4) {
        name.push_back(kDigits[(hash >> shift) & 15u]);
    }
    return name;
}

} // namespace

std::string LeaderboardProtocol::runRequest(const std::string& playerId, const std::string& name,
                                            const std::string& replay) {
    engine::JsonWriter body;
    body.beginObject();
    body.field("player", playerId);
    body.field("name", name.empty() ? nameFor(playerId) : name);
    body.field("replay", engine::Base64::encode(replay));
    body.endObject();
    return body.str();
}

std::string LeaderboardProtocol::meRequest(const std::string& playerId) {
    engine::JsonWriter body;
    body.beginObject();
    body.field("player", playerId);
    body.field("radius", 0);
    body.endObject();
    return body.str();
}

LeaderboardProtocol::Verdict LeaderboardProtocol::verdictOn(const HttpResponse& response) {
    const int status = response.status;
    if (status >= 200 && status < 300) {
        return Verdict::Taken;
    }
    // A client error ends the wait only when the body carries an error code. A bare 404 page leads
    // to another try, and so do 408 and 429, which are about timing rather than the run. Server
    // errors and requests without an answer also fall through to TryAgain.
    if (status >= 400 && status < 500 && status != 408 && status != 429 &&
        !refusalIn(response).empty()) {
        return Verdict::Refused;
    }
    return Verdict::TryAgain;
}

std::string LeaderboardProtocol::refusalIn(const HttpResponse& response) {
    const json body = parsed(response);
    if (!body.is_object() || !body.contains("error") || !body["error"].is_object()) {
        return {};
    }
    const json& error = body["error"];
    const std::string code = error.value("code", "");
    const std::string message = error.value("message", "");
    // The code decides whether this is a refusal: a message without a code gives an empty string,
    // and verdictOn() then keeps the run waiting.
    return code.empty() ? std::string() : code + ": " + message;
}

std::optional<int> LeaderboardProtocol::scoreIn(const HttpResponse& response) {
    const json answer = parsed(response);
    if (!answer.is_object() || !answer.contains("score") || !answer["score"].is_number_integer()) {
        return std::nullopt;
    }
    return answer["score"].get<int>();
}

std::string LeaderboardProtocol::reasonOf(const HttpResponse& response) {
    return response.answered() ? "status " + std::to_string(response.status) : response.failure;
}

void LeaderboardProtocol::reportEnd(Verdict verdict, const HttpResponse& response) {
    if (verdict == Verdict::Taken) {
        const std::optional<int> score = scoreIn(response);
        engine::Log::info("kit", "the online leaderboard took a run" +
                                     (score ? ": score " + std::to_string(*score) : ""));
    } else {
        engine::Log::info("kit", "the online leaderboard refused a run (" + refusalIn(response) +
                                     "); it is dropped");
    }
}

void LeaderboardProtocol::reportFirstFailure(const HttpResponse& response, std::size_t waiting) {
    engine::Log::info("kit", "the online leaderboard did not take a run (" + reasonOf(response) +
                                 "); " + std::to_string(waiting) +
                                 " wait in save.db and are tried again later");
}

std::chrono::milliseconds LeaderboardProtocol::backOff(int failures,
                                                       std::chrono::milliseconds firstRetry,
                                                       std::chrono::milliseconds maxRetry,
                                                       double retryAfterSeconds) {
    // The first failure gives no doubling, and the upper bound keeps the shift below within its
    // type however long the failures go on. With a first retry of 2000 ms and a maximum of 300000
    // ms, failure 1 waits 2000 ms, failure 8 waits 256000 ms, and failure 9 would give 512000 ms
    // but is cut to 300000 ms.
    const int doublings = std::clamp(failures - 1, 0, 30);
    const double firstMs = static_cast<double>(firstRetry.count());
    const double maxMs = static_cast<double>(maxRetry.count());
    double delayMs = std::min(firstMs * static_cast<double>(1ull << doublings), maxMs);
    // The server can lengthen the wait but not shorten it: after one failure, a Retry-After of 10
    // s turns 2000 ms into 10000 ms.
    delayMs = std::max(delayMs, std::min(retryAfterSeconds * 1000.0, maxMs));
    return std::chrono::milliseconds(static_cast<std::int64_t>(delayMs));
}

std::optional<OnlineBoard> LeaderboardProtocol::parseBoard(const HttpResponse& top,
                                                           const HttpResponse& me) {
    // Without a good top list there is no board at all. A failed answer about the player costs
    // only the own entry and the player count.
    if (top.status != 200) {
        return std::nullopt;
    }
    const json topBody = parsed(top);
    if (!topBody.is_object() || !topBody.contains("entries") || !topBody["entries"].is_array()) {
        return std::nullopt;
    }
    OnlineBoard board;
    for (const json& entry : topBody["entries"]) {
        if (board.top.size() >= static_cast<std::size_t>(kTopCount)) {
            break;
        }
        // Unreadable entries are skipped and do not count towards kTopCount, so one bad entry does
        // not lose the rest.
        if (std::optional<OnlineEntry> parsedEntry = entryIn(entry)) {
            board.top.push_back(std::move(*parsedEntry));
        }
    }
    if (me.status == 200) {
        const json meBody = parsed(me);
        if (meBody.is_object()) {
            if (meBody.contains("best")) {
                board.own = entryIn(meBody["best"]);
            }
            if (meBody.contains("players") && meBody["players"].is_number_integer()) {
                board.players = meBody["players"].get<std::int64_t>();
            }
        }
    }
    // Once the own entry is known, the flags in the list are worked out again from it and replace
    // those the server sent. Rank, name and score must all agree, so another player tied on rank
    // and score is not marked unless the name is also the same. Without an own entry the server's
    // flags stay.
    if (board.own) {
        board.own->you = true;
        for (OnlineEntry& entry : board.top) {
            entry.you = entry.rank == board.own->rank && entry.name == board.own->name &&
                        entry.score == board.own->score;
        }
    }
    return board;
}

} // namespace kit
