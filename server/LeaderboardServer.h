// LeaderboardServer: the HTTP/JSON face of the leaderboard.
//   POST /v1/runs  {"player": id, "name": text, "replay": base64}  -> the verified result
//   GET  /v1/top?n=10                                              -> the best entries
//   POST /v1/me    {"player": id, "radius": 5}                     -> the player's best and rank
//                                                                     with the entries around it
//   GET  /v1/daily/YYYY-MM-DD/top?n=10                             -> the day's best entries
//   POST /v1/daily/YYYY-MM-DD/me  {"player": id}                   -> the player's best that day
//   GET  /v1/runs/ID/replay                                        -> a kept run's replay bytes
//   GET  /v1/health                                                -> {"ok": true, "version": ..}
//   GET  /metrics                                                  -> Prometheus text
// A run is scored only by playing its replay again (ReplayJudge); the score a client might claim
// is never read. A run another player sent first, and one whose presses keep a timing no person
// keeps (PressTiming), stay off the board. Every run taken is kept, its replay given by its id
// (the entries name it), so any run of a board can be watched. A run of a day's track (the
// replay names its day; the judge refuses one that does not start from that day's track) also
// enters that day's board, one entry per player per day, while the day's board takes runs: from
// kDayBoardSlack before the UTC day begins to kDayBoardSlack after it ends. Every refusal is one
// JSON object {"error": {"code", "message"}} with a 4xx or 5xx status: malformed requests 400, a
// copied run 409, too large 413, not JSON 415, replays the game refuses 422, too many requests 429
// (with Retry-After), a full queue or an unreachable store 503 (with Retry-After). Nothing here
// blocks a connection's thread: runs wait for the judge and store calls for a store thread, each on
// a bounded queue. Player ids go into URLs never and into logs only as hashes; refusals, overloads
// and store outages are logged (EventLog) and counted (Metrics). With --allow-origin, pages of that
// one origin may call the API (CORS). HTTP by HttpServer, JSON by nlohmann-json.
#pragma once

#include "server/EventLog.h"
#include "server/Metrics.h"
#include "server/RateLimiter.h"
#include "server/ReplayJudge.h"
#include "server/Router.h"
#include "server/ServerOptions.h"
#include "server/WorkerPool.h"
#include "server/http/HttpServer.h"
#include "server/store/ScoreStore.h"

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

struct ApiError;
struct RunSubmission;

class LeaderboardServer {
public:
    static constexpr int kMaxTop = 100;
    static constexpr int kMaxRadius = 25;
    static constexpr std::size_t kMaxStoreWaiting = 1024;
    // For clocks a little off, and a day's best that waited a while to be sent.
    static constexpr std::int64_t kDayBoardSlack = 3600;

    LeaderboardServer(const ServerOptions& options, std::unique_ptr<ScoreStore> store,
                      EventLog::Writer log = {});
    ~LeaderboardServer();
    LeaderboardServer(const LeaderboardServer&) = delete;
    LeaderboardServer& operator=(const LeaderboardServer&) = delete;

    // Binds the listening socket; empty when it is, else why not.
    std::string listen();
    int port() const { return http_.port(); }
    // Serves until stop() is called from another thread, and a little after (HttpServer).
    void serve();
    void stop();

private:
    void handle(HttpRequest request, HttpReply reply);
    void submitRun(const HttpRequest& request, HttpReply reply);
    void judged(const RunSubmission& run, const Replay& replay, const ReplayResult& verdict,
                const std::string& client, const HttpReply& reply);
    void top(const HttpRequest& request, HttpReply reply);
    void me(const HttpRequest& request, HttpReply reply);
    void dayTop(const HttpRequest& request, HttpReply reply);
    void dayMe(const HttpRequest& request, HttpReply reply);
    void keptReplay(const HttpRequest& request, HttpReply reply);
    // The day of a daily board's path, or nothing (refused on the reply).
    std::optional<std::int32_t> dayOfPath(const HttpRequest& request, const HttpReply& reply);
    // The asking player's hash from a body {"player": id, ...}, which is kept in `body`; nothing
    // when the body or the id is none (refused on the reply).
    std::optional<std::string> askingPlayer(const HttpRequest& request, const HttpReply& reply,
                                            nlohmann::json& body);
    // The count of a top query (refused on the reply when it is none).
    std::optional<int> countOf(const HttpRequest& request, const HttpReply& reply);
    void metrics(const HttpRequest& request, HttpReply reply);
    bool allowQuery(const HttpRequest& request, const HttpReply& reply);
    // Runs the store call on a store thread; a store that fails is answered and logged.
    void withStore(const HttpReply& reply, std::function<HttpResponse(ScoreStore&)> call);

    HttpResponse refusal(const ApiError& error, const std::string& client, int retryAfter = 0);
    void refuse(const HttpReply& reply, const ApiError& error, const std::string& client,
                int retryAfter = 0);
    void httpEvent(HttpEvent what, const std::string& peer);

    ServerOptions options_;
    std::unique_ptr<ScoreStore> store_;
    EventLog log_;
    Metrics metrics_;
    RateLimiter playerSubmits_;
    RateLimiter addressSubmits_;
    RateLimiter addressQueries_;
    Router router_;
    std::atomic<bool> storeFailing_{false};
    // The HTTP server outlives the workers, whose dropped jobs still answer through it.
    HttpServer http_;
    WorkerPool storeWorkers_;
    ReplayJudge judge_;
};
