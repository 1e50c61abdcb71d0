#include "server/LeaderboardServer.h"

#include "server/ApiError.h"
#include "server/PlayerId.h"
#include "server/RequestJson.h"
#include "server/RunSubmission.h"
#include "services/protocol/LeaderboardProtocol.h"

#include <chrono>
#include <cmath>
#include <httplib.h>
#include <variant>

namespace {

using nlohmann::json;
namespace code = protocol::code;
namespace field = protocol::field;

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t epochMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

void send(httplib::Response& response, int status, const json& body) {
    response.status = status;
    response.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace),
                         "application/json");
}

void refuse(httplib::Response& response, const ApiError& error) {
    send(response, error.status, error.body());
}

void refuseTooMany(httplib::Response& response, double retryAfter, const std::string& what) {
    response.set_header("Retry-After", std::to_string(static_cast<int>(std::ceil(retryAfter))));
    refuse(response, {429, code::kRateLimited, "too many " + what + "; try again later"});
}

json entryJson(const BoardEntry& entry) {
    json out = {{field::kRank, entry.rank},
                {field::kName, entry.name},
                {field::kScore, entry.score},
                {field::kLevel, entry.level},
                {field::kAt, entry.achievedAt / 1'000'000}};
    if (entry.you) {
        out[field::kYou] = true;
    }
    return out;
}

json entriesJson(const std::vector<BoardEntry>& entries) {
    json list = json::array();
    for (const BoardEntry& entry : entries) {
        list.push_back(entryJson(entry));
    }
    return list;
}

std::optional<std::string> playerHashIn(const json& body) {
    const std::optional<std::string> id = RequestJson::text(body, field::kPlayer);
    return id ? PlayerId::hashOf(*id) : std::nullopt;
}

} // namespace

LeaderboardServer::LeaderboardServer(const ServerOptions& options,
                                     std::unique_ptr<ScoreStore> store)
    : options_(options), store_(std::move(store)), judge_(options.assets, options.maxRunSeconds),
      playerSubmits_(options.playerSubmitsPerMinute, options.playerSubmitBurst),
      addressSubmits_(options.addressSubmitsPerMinute, options.addressSubmitBurst),
      addressQueries_(options.addressQueriesPerMinute, options.addressQueryBurst),
      http_(std::make_unique<httplib::Server>()) {
    http_->set_payload_max_length(options.maxBodyBytes);
    http_->set_read_timeout(5, 0);
    http_->set_write_timeout(5, 0);
    http_->Post(protocol::kRunsPath,
                [this](const httplib::Request& request, httplib::Response& response) {
                    submitRun(request, response);
                });
    http_->Get(protocol::kTopPath, [this](const httplib::Request& request,
                                          httplib::Response& response) { top(request, response); });
    http_->Post(protocol::kMePath, [this](const httplib::Request& request,
                                          httplib::Response& response) { me(request, response); });
    http_->Get(protocol::kHealthPath, [](const httplib::Request&, httplib::Response& response) {
        send(response, 200, {{field::kOk, true}, {field::kVersion, ReplayPlayer::gameVersion()}});
    });
    if (!options_.allowOrigin.empty()) {
        allowBrowserPages();
    }
    // Whatever httplib refuses by itself (too large, no such path) still answers in JSON.
    http_->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) {
            return;
        }
        if (response.status == 413) {
            refuse(response, {413, code::kTooLarge, "the request is larger than any run needs"});
        } else if (response.status == 404) {
            refuse(response, {404, code::kNotFound, "no such address on this server"});
        } else {
            refuse(response,
                   {response.status, code::kBadRequest, "the request could not be understood"});
        }
    });
    http_->set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            refuse(response, {500, code::kInternal, "the server failed on this request"});
        });
}

LeaderboardServer::~LeaderboardServer() = default;

// The browser game served from another origin: its requests are answered with that origin
// allowed, and the browser's preflight of a JSON POST is answered at once.
void LeaderboardServer::allowBrowserPages() {
    const std::string origin = options_.allowOrigin;
    http_->Options(R"(/v1/.*)", [](const httplib::Request&, httplib::Response& response) {
        response.status = 204;
        response.set_header("Access-Control-Allow-Methods", "GET, POST");
        response.set_header("Access-Control-Allow-Headers", "Content-Type");
        response.set_header("Access-Control-Max-Age", "600");
    });
    http_->set_post_routing_handler(
        [origin](const httplib::Request& request, httplib::Response& response) {
            if (request.get_header_value("Origin") == origin) {
                response.set_header("Access-Control-Allow-Origin", origin);
            }
            response.set_header("Vary", "Origin");
        });
}

int LeaderboardServer::bind() {
    if (options_.port == 0) {
        return http_->bind_to_any_port(options_.host.c_str());
    }
    return http_->bind_to_port(options_.host.c_str(), options_.port) ? options_.port : -1;
}

void LeaderboardServer::serve() {
    http_->listen_after_bind();
}

void LeaderboardServer::stop() {
    http_->stop();
}

bool LeaderboardServer::allowQuery(const httplib::Request& request, httplib::Response& response) {
    double retryAfter = 0.0;
    if (!addressQueries_.allow(request.remote_addr, steadySeconds(), &retryAfter)) {
        refuseTooMany(response, retryAfter, "requests from this address");
        return false;
    }
    return true;
}

void LeaderboardServer::submitRun(const httplib::Request& request, httplib::Response& response) {
    double retryAfter = 0.0;
    if (!addressSubmits_.allow(request.remote_addr, steadySeconds(), &retryAfter)) {
        refuseTooMany(response, retryAfter, "runs from this address");
        return;
    }
    std::variant<RunSubmission, ApiError> parsed = RunSubmission::parse(request.body);
    if (const ApiError* refusal = std::get_if<ApiError>(&parsed)) {
        refuse(response, *refusal);
        return;
    }
    const RunSubmission& run = std::get<RunSubmission>(parsed);
    if (!playerSubmits_.allow(run.playerHash, steadySeconds(), &retryAfter)) {
        refuseTooMany(response, retryAfter, "runs from this player");
        return;
    }
    std::optional<std::future<ReplayResult>> pending = judge_.judge(run.replay);
    if (!pending) {
        refuse(response,
               {503, code::kBusy, "too many runs are waiting to be played; try again soon"});
        return;
    }
    const ReplayResult verdict = pending->get();
    if (!verdict.accepted) {
        refuse(response, {422, verdict.refusalCode, verdict.refusal});
        return;
    }
    SubmitOutcome outcome;
    try {
        outcome = store_->submit({run.playerHash, run.name, verdict.score, verdict.level,
                                  epochMicroseconds(), run.replay});
    } catch (const StoreError&) {
        refuse(response,
               {503, code::kStoreUnavailable, "the leaderboard cannot be written just now"});
        return;
    }
    send(response, 200,
         {{field::kScore, verdict.score},
          {field::kLevel, verdict.level},
          {field::kEnd, protocol::endName(verdict.end)},
          {field::kSeconds, verdict.seconds},
          {field::kNewBest, outcome.newBest},
          {field::kBest, entryJson(outcome.best)}});
}

void LeaderboardServer::top(const httplib::Request& request, httplib::Response& response) {
    if (!allowQuery(request, response)) {
        return;
    }
    int count = 10;
    if (request.has_param(field::kCount)) {
        const std::string n = request.get_param_value(field::kCount);
        count = 0;
        for (const char c : n) {
            if (c < '0' || c > '9' || count > kMaxTop) {
                count = -1;
                break;
            }
            count = count * 10 + (c - '0');
        }
        if (n.empty() || count < 1 || count > kMaxTop) {
            refuse(response, {400, code::kBadCount, "n must be a whole number from 1 to 100"});
            return;
        }
    }
    try {
        send(response, 200, {{field::kEntries, entriesJson(store_->top(count))}});
    } catch (const StoreError&) {
        refuse(response, {503, code::kStoreUnavailable, "the leaderboard cannot be read just now"});
    }
}

void LeaderboardServer::me(const httplib::Request& request, httplib::Response& response) {
    if (!allowQuery(request, response)) {
        return;
    }
    const std::optional<json> body = RequestJson::parseObject(request.body);
    if (!body) {
        refuse(response, RequestJson::notAnObject());
        return;
    }
    const std::optional<std::string> playerHash = playerHashIn(*body);
    if (!playerHash) {
        refuse(response, PlayerId::refusal());
        return;
    }
    int radius = 5;
    if (const auto found = body->find(field::kRadius); found != body->end()) {
        if (!found->is_number_integer() || *found < 0 || *found > kMaxRadius) {
            refuse(response, {400, code::kBadRadius, "radius must be a whole number from 0 to 25"});
            return;
        }
        radius = found->get<int>();
    }
    try {
        const std::optional<BoardEntry> best = store_->best(*playerHash);
        if (!best) {
            refuse(response, {404, code::kUnknownPlayer, "this player has no run on the board"});
            return;
        }
        BoardEntry own = *best;
        own.you = true;
        send(response, 200,
             {{field::kBest, entryJson(own)},
              {field::kPlayers, store_->playerCount()},
              {field::kAround, entriesJson(store_->around(*playerHash, radius))}});
    } catch (const StoreError&) {
        refuse(response, {503, code::kStoreUnavailable, "the leaderboard cannot be read just now"});
    }
}
