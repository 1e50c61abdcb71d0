/*
 * Takes HTTP requests through a router to handlers that check them, and answers each through a
 * reply object that may be used later on another thread. A submitted run passes the rate limits,
 * parsing and decoding, then waits for the judge, whose callback checks the press timing and hands
 * the run to a store thread. Queries pass one rate limit and their own checks, then go to the
 * store the same way. Helpers that return nothing or false have already sent the refusal, so their
 * caller must simply return. Limiters, metrics, log and store are shared by all of these paths.
 */
#include "server/LeaderboardServer.h"

#include "gameplay/run/DailyTrack.h"
#include "server/ApiError.h"
#include "server/PlayerId.h"
#include "server/PressTiming.h"
#include "server/RequestJson.h"
#include "server/RunDigest.h"
#include "server/RunSubmission.h"
#include "server/http/QueryString.h"
#include "services/protocol/LeaderboardProtocol.h"

#include <chrono>
#include <cmath>
#include <variant>

namespace {

using nlohmann::json;
namespace code = protocol::code;
namespace field = protocol::field;

// Feeds the rate limiters. The steady clock never steps back when the system time is set, but its
// zero means nothing, so only differences between two readings are useful.
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Wall time, unlike steadySeconds(), because it is stored with a run and decides which day's board
// is open.
std::int64_t epochMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Rounds to the nearest millisecond, so a product that falls just under a whole number is not cut
// down. Anything below half a millisecond becomes 0.
std::chrono::milliseconds millisecondsOf(double seconds) {
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(seconds * 1000.0)));
}

HttpResponse answer(int status, const json& body) {
    HttpResponse response;
    response.status = status;
    // By default dump() throws on text that is not valid UTF-8. With replace, a bad byte in a name
    // or message becomes the replacement character and the answer still goes out.
    response.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
    return response;
}

// A wait in seconds as Retry-After says it: whole seconds, rounded up, at least one.
int retrySeconds(double seconds) {
    // The lower bound of 1 also matters to refusal(), which leaves the Retry-After header out for
    // 0. A wait of 0.2 gives 1, and 12.3 gives 13.
    return std::max(1, static_cast<int>(std::ceil(seconds)));
}

// The time is kept in microseconds and sent in whole seconds. The "you" and run fields are left
// out altogether when they do not apply, so a client must not expect a false or an empty text.
json entryJson(const BoardEntry& entry) {
    json out = {{field::kRank, entry.rank},
                {field::kName, entry.name},
                {field::kScore, entry.score},
                {field::kLevel, entry.level},
                {field::kAt, entry.achievedAt / 1'000'000}};
    if (entry.you) {
        out[field::kYou] = true;
    }
    if (!entry.runId.empty()) {
        out[field::kRun] = entry.runId;
    }
    return out;
}

// The day counts from the Unix epoch. With 86,400 seconds in a day and a slack of 3600, day 1 is
// open from second 82,800 up to, but not including, 176,400. The day is widened to 64 bits before
// the multiplication so that it cannot overflow.
bool dayBoardOpen(std::int32_t day, std::int64_t nowSeconds) {
    const std::int64_t start = std::int64_t{day} * daily::kSecondsPerDay;
    return nowSeconds >= start - LeaderboardServer::kDayBoardSlack &&
           nowSeconds < start + daily::kSecondsPerDay + LeaderboardServer::kDayBoardSlack;
}

json entriesJson(const std::vector<BoardEntry>& entries) {
    json list = json::array();
    for (const BoardEntry& entry : entries) {
        list.push_back(entryJson(entry));
    }
    return list;
}

// A missing player field and an id that hashOf() turns down both end as nothing, so callers have
// one case to refuse. Only the hash goes on from here.
std::optional<std::string> playerHashIn(const json& body) {
    const std::optional<std::string> id = RequestJson::text(body, field::kPlayer);
    return id ? PlayerId::hashOf(*id) : std::nullopt;
}

// The refusals the HTTP layer makes before a request reaches a route.
ApiError transportRefusal(int status) {
    switch (status) {
    case 413:
        return {413, code::kTooLarge, "the request is larger than any run needs"};
    case 415:
        return {415, code::kUnsupportedMediaType, "request bodies must be application/json"};
    case 431:
        return {431, code::kHeadersTooLarge, "the request's headers are too large"};
    case 500:
        return {500, code::kInternal, "the server failed on this request"};
    case 503:
        return {503, code::kUnavailable, "the server is stopping or overloaded; try again soon"};
    // Keeps the caller's status and changes only the code and text, which is also how a plain 400
    // gets its body.
    default:
        return {status, code::kBadRequest, "the request could not be understood"};
    }
}

// These names become metric labels and log kinds. Events that are also refusals reuse the
// protocol's codes, so they appear under the same name as refusals made by the routes.
const char* eventName(HttpEvent what) {
    switch (what) {
    case HttpEvent::TooManyConnections:
        return "too-many-connections";
    case HttpEvent::TooManyFromAddress:
        return "too-many-from-address";
    case HttpEvent::HeaderDeadline:
        return "header-deadline";
    case HttpEvent::BodyDeadline:
        return "body-deadline";
    case HttpEvent::BadRequest:
        return code::kBadRequest;
    case HttpEvent::HeadersTooLarge:
        return code::kHeadersTooLarge;
    case HttpEvent::BodyTooLarge:
        return code::kTooLarge;
    case HttpEvent::UnsupportedMediaType:
        return code::kUnsupportedMediaType;
    case HttpEvent::OutOfDescriptors:
        return "out-of-descriptors";
    }
    return "other";
}

// Whatever is not Stacked gets the second text, so this must not be called with Human. Both
// callers make sure of that.
ApiError timingRefusal(PressTiming::Verdict timing) {
    return {422, code::kMachineTiming,
            timing == PressTiming::Verdict::Stacked
                ? "many presses come at the same microsecond as the one before, as no finger "
                  "does; the run is not put on the public board"
                : "nearly every press comes the same time before its landing, as a program's "
                  "do; the run is not put on the public board"};
}

HttpLimits limitsOf(const ServerOptions& options) {
    HttpLimits limits;
    limits.maxConnections = options.maxConnections;
    limits.maxConnectionsPerAddress = options.maxConnectionsPerAddress;
    limits.headerTime = millisecondsOf(options.headerSeconds);
    limits.bodyTime = millisecondsOf(options.bodySeconds);
    limits.idleTime = millisecondsOf(options.idleSeconds);
    limits.maxBodyBytes = options.maxBodyBytes;
    limits.trustedProxies = options.trustedProxyRanges();
    return limits;
}

} // namespace

// Members are built in the order the header declares them, not the order written here: store_ must
// exist before its concurrency() sizes the worker pool. The callbacks and routes hold this, so the
// object must stay where it is. The routes are added in the body, before anyone can call listen().
LeaderboardServer::LeaderboardServer(const ServerOptions& options,
                                     std::unique_ptr<ScoreStore> store, EventLog::Writer log)
    : options_(options), store_(std::move(store)), log_(EventLog::kInterval, {}, std::move(log)),
      playerSubmits_(options.playerSubmitsPerMinute, options.playerSubmitBurst),
      addressSubmits_(options.addressSubmitsPerMinute, options.addressSubmitBurst),
      addressQueries_(options.addressQueriesPerMinute, options.addressQueryBurst),
      http_(limitsOf(options),
            {[this](HttpRequest request, HttpReply reply) {
                 handle(std::move(request), std::move(reply));
             },
             [](int status) { return answer(status, transportRefusal(status).body()); },
             [this](HttpEvent what, const std::string& peer) { httpEvent(what, peer); }}),
      storeWorkers_(store_->concurrency(), kMaxStoreWaiting),
      judge_(options.maxRunSeconds, options.judgeThreads) {
    router_.add("POST", protocol::kRunsPath, "runs",
                [this](const HttpRequest& request, HttpReply reply) { submitRun(request, reply); });
    router_.add("GET", protocol::kTopPath, "top",
                [this](const HttpRequest& request, HttpReply reply) { top(request, reply); });
    router_.add("POST", protocol::kMePath, "me",
                [this](const HttpRequest& request, HttpReply reply) { me(request, reply); });
    // The braces stand for the one path segment that varies. Handlers read it back with
    // Router::segment(path, 2), counting from 0: v1, daily, then the day. A change to the path's
    // shape must change that index too.
    router_.add("GET", std::string(protocol::kDailyPath) + "{}/top", "daily-top",
                [this](const HttpRequest& request, HttpReply reply) { dayTop(request, reply); });
    router_.add("POST", std::string(protocol::kDailyPath) + "{}/me", "daily-me",
                [this](const HttpRequest& request, HttpReply reply) { dayMe(request, reply); });
    router_.add(
        "GET", std::string(protocol::kRunsPath) + "/{}" + protocol::kReplaySuffix, "replay",
        [this](const HttpRequest& request, HttpReply reply) { keptReplay(request, reply); });
    // Needs neither the store nor a rate limiter, so it still answers during a store outage. It
    // tells that the process is serving, not that the leaderboard can be read.
    router_.add(
        "GET", protocol::kHealthPath, "health", [](const HttpRequest&, const HttpReply& reply) {
            reply(
                answer(200, {{field::kOk, true}, {field::kVersion, ReplayPlayer::gameVersion()}}));
        });
    router_.add("GET", "/metrics", "metrics",
                [this](const HttpRequest& request, HttpReply reply) { metrics(request, reply); });
}

// Members go in reverse order of declaration: the judge first, since its callbacks post to
// storeWorkers_, then the workers, and http_ after both.
LeaderboardServer::~LeaderboardServer() = default;

std::string LeaderboardServer::listen() {
    return http_.listen(options_.host, options_.port);
}

void LeaderboardServer::serve() {
    http_.run(options_.ioThreads);
}

// Stops only the HTTP side. The judge and the store workers stay until the object is destroyed.
void LeaderboardServer::stop() {
    http_.stop();
}

// Finds the route, wraps the reply so that whatever answers is counted and given its CORS headers,
// then chooses between preflight, handler, 405 and 404.
void LeaderboardServer::handle(HttpRequest request, HttpReply reply) {
    const std::string origin(request.header("origin"));
    const bool browserAllowed = !options_.allowOrigin.empty();
    Router::Found found = router_.find(request.method, request.path);
    // OPTIONS has no route of its own, so a preflight is recognised by its path being known under
    // another method. Without an allowed origin it falls through to the 405 below.
    const bool preflight = browserAllowed && request.method == "OPTIONS" &&
                           request.path.rfind("/v1/", 0) == 0 && found.pathKnown;
    // The metrics label is a route's fixed name rather than the path sent, so made-up paths cannot
    // add new labels. A known path with the wrong method also counts as unknown.
    const std::string endpoint = found.route ? found.route->name
                                 : preflight ? "preflight"
                                             : "unknown";
    // Everything is captured by value because a handler may answer from a judge or store thread,
    // long after this function has returned.
    HttpReply counted(
        [this, reply, endpoint, origin, browserAllowed](HttpResponse response) {
            metrics_.countRequest(endpoint, response.status);
            // The browser game served from another origin: its requests are answered with
            // that origin allowed.
            if (browserAllowed) {
                if (origin == options_.allowOrigin) {
                    response.headers.emplace_back("Access-Control-Allow-Origin", origin);
                }
                // Sent even when the origin does not match, so that a cache does not hand one
                // origin's answer to another.
                response.headers.emplace_back("Vary", "Origin");
            }
            reply(std::move(response));
        },
        answer(503, transportRefusal(503).body()));
    // The answer has no body, hence 204 and no content type. The allowed origin itself is added by
    // the counted reply. Browsers may remember this answer for 600 seconds.
    if (preflight) {
        HttpResponse allowed;
        allowed.status = 204;
        allowed.contentType.clear();
        allowed.headers = {{"Access-Control-Allow-Methods", "GET, POST"},
                           {"Access-Control-Allow-Headers", "Content-Type"},
                           {"Access-Control-Max-Age", "600"}};
        counted(std::move(allowed));
        return;
    }
    if (found.route) {
        found.route->handler(request, counted);
        return;
    }
    if (found.pathKnown) {
        HttpResponse wrongMethod = refusal(
            {405, code::kMethodNotAllowed, "this address takes " + found.allowed}, request.client);
        wrongMethod.headers.emplace_back("Allow", found.allowed);
        counted(std::move(wrongMethod));
        return;
    }
    refuse(counted, {404, code::kNotFound, "no such address on this server"}, request.client);
}

// Counts and logs the refusal as well as building it, so call it once for each refusal that is
// really sent. An empty client leaves the address out of the log line, and a retryAfter of 0
// leaves out the header.
HttpResponse LeaderboardServer::refusal(const ApiError& error, const std::string& client,
                                        int retryAfter) {
    metrics_.countRefusal(error.code);
    EventLog::Fields fields;
    if (!client.empty()) {
        fields.emplace_back("address", client);
    }
    fields.emplace_back("status", std::to_string(error.status));
    fields.emplace_back("detail", error.message);
    log_.note("refused", error.code, fields);
    HttpResponse response = answer(error.status, error.body());
    if (retryAfter > 0) {
        response.headers.emplace_back("Retry-After", std::to_string(retryAfter));
    }
    return response;
}

// For code that holds the reply itself. Store calls return refusal() instead, because withStore()
// sends what they return, and using this there would answer twice.
void LeaderboardServer::refuse(const HttpReply& reply, const ApiError& error,
                               const std::string& client, int retryAfter) {
    reply(refusal(error, client, retryAfter));
}

// Only counts and logs. The body of a transport refusal is built by the second callback given to
// http_ in the constructor.
void LeaderboardServer::httpEvent(HttpEvent what, const std::string& peer) {
    EventLog::Fields fields;
    if (!peer.empty()) {
        fields.emplace_back("address", peer);
    }
    switch (what) {
    // These four are refusals of a request, so they share the counter and the event name that
    // refusal() uses. The cases further down concern connections and have a counter of their own.
    case HttpEvent::BadRequest:
    case HttpEvent::BodyTooLarge:
    case HttpEvent::HeadersTooLarge:
    case HttpEvent::UnsupportedMediaType: {
        const ApiError refused = transportRefusal(what == HttpEvent::BadRequest        ? 400
                                                  : what == HttpEvent::BodyTooLarge    ? 413
                                                  : what == HttpEvent::HeadersTooLarge ? 431
                                                                                       : 415);
        metrics_.countRefusal(refused.code);
        fields.emplace_back("status", std::to_string(refused.status));
        log_.note("refused", refused.code, fields);
        return;
    }
    case HttpEvent::TooManyConnections:
    case HttpEvent::OutOfDescriptors:
        metrics_.countConnectionEvent(eventName(what));
        fields.emplace_back("open", std::to_string(http_.openConnections()));
        log_.note("overload", eventName(what), fields);
        return;
    case HttpEvent::TooManyFromAddress:
    case HttpEvent::HeaderDeadline:
    case HttpEvent::BodyDeadline:
        metrics_.countConnectionEvent(eventName(what));
        log_.note("connection-closed", eventName(what), fields);
        return;
    }
}

// On false the 429 has already been sent, and the caller must return without touching the reply
// again.
bool LeaderboardServer::allowQuery(const HttpRequest& request, const HttpReply& reply) {
    double retryAfter = 0.0;
    if (!addressQueries_.allow(request.client, steadySeconds(), &retryAfter)) {
        refuse(reply,
               {429, code::kRateLimited, "too many requests from this address; try again later"},
               request.client, retrySeconds(retryAfter));
        return false;
    }
    return true;
}

void LeaderboardServer::withStore(const HttpReply& reply,
                                  std::function<HttpResponse(ScoreStore&)> call) {
    // The job takes a copy of the reply, so the one held here can still refuse when the queue is
    // full. The call runs later on another thread and must own whatever it uses.
    const bool queued = storeWorkers_.tryPost([this, reply, call = std::move(call)] {
        try {
            HttpResponse response = call(*store_);
            // exchange() lets just one thread see the change from failing to working, so a
            // recovery is noted once however many calls succeed together.
            if (storeFailing_.exchange(false)) {
                log_.note("store-recovered", "store");
            }
            reply(std::move(response));
        } catch (const StoreError& failure) {
            // Counted as a store error and not as a refusal, since answer() is used here directly.
            // The cause goes to the log, while the client gets only a general text.
            metrics_.countStoreError();
            storeFailing_ = true;
            log_.note("store-unavailable", "store", {{"error", failure.what()}});
            reply(answer(503, ApiError{503, code::kStoreUnavailable,
                                       "the leaderboard cannot be reached just now"}
                                  .body()));
        }
    });
    if (!queued) {
        // No client is known here, so neither the log line nor the refusal names an address.
        log_.note("overload", "store-queue-full",
                  {{"waiting", std::to_string(storeWorkers_.waiting())}});
        refuse(reply, {503, code::kBusy, "the leaderboard is busy; try again soon"}, {}, 1);
    }
}

// The checks run from cheap to costly: address limit, parsing, player limit, decoding, stacked
// presses, and only then a place in the judge's queue, where the whole run is played.
void LeaderboardServer::submitRun(const HttpRequest& request, HttpReply reply) {
    double retryAfter = 0.0;
    if (!addressSubmits_.allow(request.client, steadySeconds(), &retryAfter)) {
        refuse(reply, {429, code::kRateLimited, "too many runs from this address; try again later"},
               request.client, retrySeconds(retryAfter));
        return;
    }
    std::variant<RunSubmission, ApiError> parsed = RunSubmission::parse(request.body);
    if (const ApiError* problem = std::get_if<ApiError>(&parsed)) {
        refuse(reply, *problem, request.client);
        return;
    }
    RunSubmission run = std::move(std::get<RunSubmission>(parsed));
    // This limit has to wait for parsing, because the player's hash comes from the body. The
    // address limit above needs only the connection.
    if (!playerSubmits_.allow(run.playerHash, steadySeconds(), &retryAfter)) {
        refuse(reply, {429, code::kRateLimited, "too many runs from this player; try again later"},
               request.client, retrySeconds(retryAfter));
        return;
    }
    Replay::Decoded decoded = Replay::decode(run.replay);
    if (!decoded.replay) {
        refuse(reply, {422, code::kBadReplay, decoded.error}, request.client);
        return;
    }
    // Stacked presses show in the replay alone, so such a run is turned away before it costs any
    // judging. The other timing check needs the landings that judging finds.
    if (PressTiming::isStacked(*decoded.replay)) {
        refuse(reply, timingRefusal(PressTiming::Verdict::Stacked), request.client);
        return;
    }
    // The judge takes the decoded replay by move, while judged() still needs it for the timing,
    // the digest and the day, so a copy is made first.
    const Replay replay = *decoded.replay;
    const bool queued = judge_.judge(std::move(*decoded.replay),
                                     [this, run = std::move(run), replay, client = request.client,
                                      reply](const ReplayResult& verdict, double seconds) {
                                         metrics_.observeJudging(seconds);
                                         judged(run, replay, verdict, client, reply);
                                     });
    if (!queued) {
        log_.note("overload", "judge-queue-full", {{"waiting", std::to_string(judge_.waiting())}});
        // The wait sent to the client is the judge's own estimate of when its queue will be empty.
        refuse(reply, {503, code::kBusy, "too many runs are waiting to be played; try again soon"},
               request.client, judge_.secondsToDrain());
    }
}

// On the judge's thread.
void LeaderboardServer::judged(const RunSubmission& run, const Replay& replay,
                               const ReplayResult& verdict, const std::string& client,
                               const HttpReply& reply) {
    if (!verdict.accepted) {
        refuse(reply, {422, verdict.refusalCode, verdict.refusal}, client);
        return;
    }
    // Needs both halves: the presses from the replay and the landings found by playing it.
    if (const PressTiming::Verdict timing = PressTiming::of(replay, verdict.pressLandings);
        timing != PressTiming::Verdict::Human) {
        refuse(reply, timingRefusal(timing), client);
        return;
    }
    // Read once, so the stored time and the check for an open day board use the same moment.
    const std::int64_t now = epochMicroseconds();
    VerifiedRun kept;
    kept.playerHash = run.playerHash;
    kept.name = run.name;
    kept.score = verdict.score;
    kept.level = verdict.level;
    kept.achievedAt = now;
    kept.replay = run.replay;
    // Made from the decoded replay rather than from the text sent, and the run's id is then made
    // from the digest, so this order matters.
    kept.digest = RunDigest::of(replay);
    kept.runId = RunDigest::idOf(kept.digest);
    // When the day's board is closed the run is still submitted, only without a day.
    if (replay.day && dayBoardOpen(*replay.day, now / 1'000'000)) {
        kept.day = replay.day;
    }
    // Put together now because the verdict is only borrowed for this call, while the store call
    // runs later on another thread.
    const json result = {{field::kScore, verdict.score},
                         {field::kLevel, verdict.level},
                         {field::kEnd, runEndName(verdict.end)},
                         {field::kSeconds, verdict.seconds},
                         {field::kRun, kept.runId}};
    withStore(
        reply, [this, kept = std::move(kept), day = replay.day, result, client](ScoreStore& store) {
            const SubmitOutcome outcome = store.submit(kept);
            if (outcome.duplicate) {
                return refusal({409, code::kDuplicateRun,
                                "another player sent this very run first; one run makes one entry"},
                               client);
            }
            json body = result;
            body[field::kNewBest] = outcome.newBest;
            body[field::kBest] = entryJson(outcome.best);
            // Tests the day the replay names, not kept.day. A run sent too late for its board
            // therefore still gets a daily part, whose "entered" field says whether the store gave
            // back a day's best.
            if (day) {
                json daily = {{field::kDay, daily::dateText(*day)},
                              {field::kEntered, outcome.dayBest.has_value()}};
                if (outcome.dayBest) {
                    daily[field::kNewBest] = outcome.newDayBest;
                    daily[field::kBest] = entryJson(*outcome.dayBest);
                }
                body[field::kDaily] = daily;
            }
            return answer(200, body);
        });
}

// A missing n means 10, while an n that is present but empty is refused.
std::optional<int> LeaderboardServer::countOf(const HttpRequest& request, const HttpReply& reply) {
    int count = 10;
    if (const std::optional<std::string> n = QueryString::value(request.query, field::kCount)) {
        count = 0;
        for (const char c : *n) {
            // Checking the count before each further digit keeps it from overflowing. For 99999 it
            // grows to 9, 99 and 999, and the fourth digit finds it above 100 and stops. For 101
            // the digits run out first, and the range check below refuses it.
            if (c < '0' || c > '9' || count > kMaxTop) {
                count = -1;
                break;
            }
            count = count * 10 + (c - '0');
        }
        if (n->empty() || count < 1 || count > kMaxTop) {
            refuse(reply, {400, code::kBadCount, "n must be a whole number from 1 to 100"},
                   request.client);
            return std::nullopt;
        }
    }
    return count;
}

void LeaderboardServer::top(const HttpRequest& request, HttpReply reply) {
    if (!allowQuery(request, reply)) {
        return;
    }
    const std::optional<int> count = countOf(request, reply);
    if (!count) {
        return;
    }
    withStore(reply, [count = *count](ScoreStore& store) {
        return answer(200, {{field::kEntries, entriesJson(store.top(count))}});
    });
}

std::optional<std::int32_t> LeaderboardServer::dayOfPath(const HttpRequest& request,
                                                         const HttpReply& reply) {
    // /v1/daily/YYYY-MM-DD/...
    const std::optional<std::int32_t> day = daily::parseDate(Router::segment(request.path, 2));
    if (!day) {
        refuse(reply,
               {400, code::kBadDate, "the day must be a date from 2000-01-01 on, as YYYY-MM-DD"},
               request.client);
    }
    return day;
}

void LeaderboardServer::dayTop(const HttpRequest& request, HttpReply reply) {
    if (!allowQuery(request, reply)) {
        return;
    }
    const std::optional<std::int32_t> day = dayOfPath(request, reply);
    // Looks at n only when the day was good, so a request with both wrong gets one refusal. An
    // empty count then covers both failures, and day surely holds a value further down.
    const std::optional<int> count = day ? countOf(request, reply) : std::nullopt;
    if (!count) {
        return;
    }
    withStore(reply, [day = *day, count = *count](ScoreStore& store) {
        return answer(200, {{field::kDay, daily::dateText(day)},
                            {field::kTrack, daily::trackText(day)},
                            {field::kPlayers, store.dayPlayerCount(day)},
                            {field::kEntries, entriesJson(store.dayTop(day, count))}});
    });
}

void LeaderboardServer::dayMe(const HttpRequest& request, HttpReply reply) {
    if (!allowQuery(request, reply)) {
        return;
    }
    const std::optional<std::int32_t> day = dayOfPath(request, reply);
    json body;
    // The body is read only after the day has passed, again so that one reply is sent. Nothing but
    // the player is used from it.
    const std::optional<std::string> playerHash =
        day ? askingPlayer(request, reply, body) : std::nullopt;
    if (!playerHash) {
        return;
    }
    withStore(reply, [this, day = *day, hash = *playerHash,
                      client = request.client](ScoreStore& store) {
        std::optional<BoardEntry> best = store.dayBest(day, hash);
        if (!best) {
            return refusal({404, code::kUnknownPlayer, "this player has no run on the day's board"},
                           client);
        }
        // The entry is the asker's own, so it is marked here for entryJson() to write the "you"
        // field.
        best->you = true;
        return answer(
            200, {{field::kBest, entryJson(*best)}, {field::kPlayers, store.dayPlayerCount(day)}});
    });
}

void LeaderboardServer::keptReplay(const HttpRequest& request, HttpReply reply) {
    if (!allowQuery(request, reply)) {
        return;
    }
    // /v1/runs/ID/replay
    const std::string runId(Router::segment(request.path, 2));
    // Checked before the store is involved, so a malformed id takes no place in the queue.
    if (!protocol::isRunId(runId)) {
        refuse(reply, {400, code::kBadRunId, "a run's id is 16 hex digits"}, request.client);
        return;
    }
    withStore(reply, [this, runId, client = request.client](ScoreStore& store) {
        std::optional<std::string> replay = store.keptReplay(runId);
        if (!replay) {
            return refusal({404, code::kNotFound, "no run with this id is kept"}, client);
        }
        // Built by hand because answer() writes JSON, and a replay is raw bytes that must arrive
        // unchanged.
        HttpResponse bytes;
        bytes.contentType = "application/octet-stream";
        bytes.body = std::move(*replay);
        return bytes;
    });
}

// Fills body before the id is checked, so callers should use it only when a hash comes back. Each
// failure sends its own refusal.
std::optional<std::string> LeaderboardServer::askingPlayer(const HttpRequest& request,
                                                           const HttpReply& reply, json& body) {
    std::optional<json> parsed = RequestJson::parseObject(request.body);
    if (!parsed) {
        refuse(reply, RequestJson::notAnObject(), request.client);
        return std::nullopt;
    }
    body = std::move(*parsed);
    std::optional<std::string> playerHash = playerHashIn(body);
    if (!playerHash) {
        refuse(reply, PlayerId::refusal(), request.client);
    }
    return playerHash;
}

void LeaderboardServer::me(const HttpRequest& request, HttpReply reply) {
    if (!allowQuery(request, reply)) {
        return;
    }
    json parsed;
    const std::optional<std::string> playerHash = askingPlayer(request, reply, parsed);
    if (!playerHash) {
        return;
    }
    const json* body = &parsed;
    int radius = 5;
    if (const auto found = body->find(field::kRadius); found != body->end()) {
        // The type is tested first, so 5.0 or a text is refused before any comparison. The range
        // is tested on the JSON value itself, so a number like 5000000000 is refused instead of
        // being narrowed to an int. A radius of 0 is allowed.
        if (!found->is_number_integer() || *found < 0 || *found > kMaxRadius) {
            refuse(reply, {400, code::kBadRadius, "radius must be a whole number from 0 to 25"},
                   request.client);
            return;
        }
        radius = found->get<int>();
    }
    withStore(
        reply, [this, hash = *playerHash, radius, client = request.client](ScoreStore& store) {
            const Standing standing = store.standing(hash, radius);
            // No best entry means the player has no standing to show, and best must not be read
            // below.
            if (!standing.best) {
                return refusal({404, code::kUnknownPlayer, "this player has no run on the board"},
                               client);
            }
            return answer(200, {{field::kBest, entryJson(*standing.best)},
                                {field::kPlayers, standing.players},
                                {field::kAround, entriesJson(standing.around)}});
        });
}

// Answers at once on the calling thread, without the store or its queue, so it can still be read
// when that queue is full. The two queue lengths and the open connections are taken at this
// moment, while the rest was counted along the way.
void LeaderboardServer::metrics(const HttpRequest&, HttpReply reply) {
    HttpResponse response;
    response.contentType = "text/plain; version=0.0.4";
    response.body =
        metrics_.text({judge_.waiting(), storeWorkers_.waiting(), http_.openConnections()});
    reply(std::move(response));
}
