// LeaderboardServer: the HTTP/JSON face of the leaderboard.
//   POST /v1/runs  {"player": id, "name": text, "replay": base64}  -> the verified result
//   GET  /v1/top?n=10                                              -> the best entries
//   POST /v1/me    {"player": id, "radius": 5}                     -> the player's best and rank
//                                                                     with the entries around it
//   GET  /v1/health                                                -> {"ok": true, "version": ..}
// A run is scored only by playing its replay again (ReplayJudge); the score a client might claim
// is never read. Every refusal is one JSON object {"error": {"code", "message"}} with a 4xx or 5xx
// status: malformed requests 400, too large 413, replays the game refuses 422, too many requests
// 429 (with Retry-After), a busy judge or an unreachable store 503. Player ids go into URLs never
// and into logs only as hashes. With --allow-origin, pages of that one origin may call the API
// (CORS). HTTP by cpp-httplib, JSON by nlohmann-json. Thread-safe.
#pragma once

#include "server/RateLimiter.h"
#include "server/ReplayJudge.h"
#include "server/ServerOptions.h"
#include "server/store/ScoreStore.h"

#include <memory>
#include <nlohmann/json.hpp>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class LeaderboardServer {
public:
    static constexpr int kMaxTop = 100;
    static constexpr int kMaxRadius = 25;

    LeaderboardServer(const ServerOptions& options, std::unique_ptr<ScoreStore> store);
    ~LeaderboardServer();
    LeaderboardServer(const LeaderboardServer&) = delete;
    LeaderboardServer& operator=(const LeaderboardServer&) = delete;

    // Binds the listening socket; the port it got (the asked one, or a free one for 0), or -1.
    int bind();
    // Serves until stop() is called from another thread.
    void serve();
    void stop();

private:
    void submitRun(const httplib::Request& request, httplib::Response& response);
    void top(const httplib::Request& request, httplib::Response& response);
    void me(const httplib::Request& request, httplib::Response& response);
    bool allowQuery(const httplib::Request& request, httplib::Response& response);
    void allowBrowserPages();

    ServerOptions options_;
    std::unique_ptr<ScoreStore> store_;
    ReplayJudge judge_;
    RateLimiter playerSubmits_;
    RateLimiter addressSubmits_;
    RateLimiter addressQueries_;
    std::unique_ptr<httplib::Server> http_;
};
