/*
 * Sends runs to the server one at a time and fetches boards and replays, through callbacks instead
 * of blocking. A run goes from submit into outbox_ and jobs_; pump sends the front one, and
 * answered either drops it from both or starts a back-off timer, after which pump runs again.
 * sending_ and inBackOff_ hold pump back, so one run at most is under way, while board and replay
 * exchanges ignore both flags. Callbacks check a weak_ptr made from self_, which expires with the
 * client, before they use the raw this they captured.
 */
#include "services/kit/web/BrowserLeaderboard.h"

#include "engine/base/MainThreadQueue.h"
#include "gameplay/run/DailyTrack.h"
#include "services/protocol/LeaderboardProtocol.h"

#include <cstring>
#include <emscripten/eventloop.h>
#include <emscripten/fetch.h>

namespace kit {

namespace {

constexpr unsigned long kTimeoutMs = 10000;

// What a fetch or a timer carries to its callback: the client, if it still lives, and the work.
struct Pending {
    std::weak_ptr<BrowserLeaderboard*> client;
    std::function<void(const HttpResponse&)> done;
    std::string body; // kept alive for the whole exchange
};

// Serves success and error alike. The unique_ptr takes back what exchange released, so Pending is
// freed on every path, also when the client is gone.
void finished(emscripten_fetch_t* fetch) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(fetch->userData));
    HttpResponse response;
    response.status = fetch->status;
    // A body over the limit is left out while the status stays, so a 200 with too much data reads
    // as an empty answer: verdictOn then says TryAgain and boardIn gives no board.
    if (fetch->data != nullptr && fetch->numBytes > 0 &&
        fetch->numBytes <= HttpClient::kMaxAnswerBytes) {
        response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
    if (response.status == 0) {
        response.failure = "the browser could not reach the server";
    }
    // Closing frees fetch->data, so the body has to be copied before this. The callback comes last
    // because it may start the next exchange.
    emscripten_fetch_close(fetch);
    if (!pending->client.expired()) {
        pending->done(response);
    }
}

} // namespace

BrowserLeaderboard::BrowserLeaderboard(Settings settings)
    : settings_(std::move(settings)), retry_(settings_.firstRetry, settings_.maxRetry),
      self_(std::make_shared<BrowserLeaderboard*>(this)) {
    // Runs kept from an earlier session go out first. The pump needs self_, which the initialiser
    // list has already set.
    jobs_.assign(outbox_.entries().begin(), outbox_.entries().end());
    pump();
}

// Exchanges still under way finish in the browser; their answers find the client gone.
BrowserLeaderboard::~BrowserLeaderboard() = default;

void BrowserLeaderboard::exchange(const char* method, const std::string& path,
                                  const std::string& body, Answer done) {
    // The body is copied into Pending because the request data is passed on as a bare pointer,
    // which must stay valid until the exchange ends.
    auto pending = std::make_unique<Pending>(Pending{self_, std::move(done), body});
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // The init call zeroes attr, so copying at most size - 1 characters leaves the method
    // terminated.
    std::strncpy(attr.requestMethod, method, sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = kTimeoutMs;
    attr.onsuccess = &finished;
    attr.onerror = &finished;
    static const char* const kJsonHeaders[] = {"Content-Type", "application/json", nullptr};
    if (!pending->body.empty()) {
        attr.requestHeaders = kJsonHeaders;
        attr.requestData = pending->body.data();
        attr.requestDataSize = pending->body.size();
    }
    attr.userData = pending.release();
    emscripten_fetch(&attr, (settings_.server + path).c_str());
}

void BrowserLeaderboard::submit(const std::string& playerId, const std::string& replay) {
    if (!outbox_.queue(protocol::runRequest(playerId, settings_.playerName, replay), jobs_)) {
        return;
    }
    pump();
}

// May be called at any time: it does nothing while a run is out, during a back-off or with no
// jobs. The job stays at the front of jobs_ until it is done, so a failed run is the next one sent
// again.
void BrowserLeaderboard::pump() {
    if (sending_ || inBackOff_ || jobs_.empty()) {
        return;
    }
    sending_ = true;
    // A copy, since submit hands jobs_ to the outbox while the exchange is under way.
    const SubmissionOutbox::Entry job = jobs_.front();
    exchange("POST", protocol::kRunsPath, job.body,
             [this, job](const HttpResponse& response) { answered(job, response); });
}

void BrowserLeaderboard::answered(const SubmissionOutbox::Entry& job,
                                  const HttpResponse& response) {
    sending_ = false;
    const SubmissionRetry::Outcome outcome = retry_.onAnswer(response, jobs_.size());
    if (!outcome.done) {
        inBackOff_ = true;
        const double delayMs = static_cast<double>(outcome.wait.count());
        // The generation goes up before the lambda captures it. For example, this timer holds 1; a
        // board answer makes it 2 and sends at once; if that fails too, the new timer holds 3, and
        // the old one, firing with 1, changes nothing.
        auto* timer = new Pending{self_, {}, std::to_string(++backOffGeneration_)};
        timer->done = [this, generation = backOffGeneration_](const HttpResponse&) {
            if (generation == backOffGeneration_) {
                inBackOff_ = false;
                pump();
            }
        };
        emscripten_set_timeout(
            [](void* data) {
                std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
                if (!pending->client.expired()) {
                    pending->done({});
                }
            },
            delayMs, timer);
        return;
    }
    // Matched by serial and not popped from the front, so the right run goes even if jobs_ changed
    // while the answer was on its way.
    std::erase_if(jobs_, [&job](const SubmissionOutbox::Entry& waiting) {
        return waiting.serial == job.serial;
    });
    outbox_.remove(job.serial);
    pump();
}

void BrowserLeaderboard::fetchBoard(const std::string& playerId, BoardReady ready) {
    fetchBoardAt(protocol::topQuery(), protocol::kMePath, playerId, std::move(ready));
}

void BrowserLeaderboard::fetchDayBoard(std::int32_t day, const std::string& playerId,
                                       BoardReady ready) {
    const std::string date = daily::dateText(day);
    fetchBoardAt(protocol::dailyTopQuery(date), protocol::dailyMePath(date), playerId,
                 std::move(ready));
}

void BrowserLeaderboard::fetchReplay(const std::string& runId, ReplayReady ready) {
    // Both outcomes reach the caller through the main-thread queue. The client is checked again
    // there, as it may go between the post and the call.
    const auto hand = [this](ReplayReady done, std::optional<std::string> replay) {
        engine::MainThreadQueue::getInstance().post(
            [alive = std::weak_ptr<BrowserLeaderboard*>(self_), done = std::move(done),
             replay = std::move(replay)] {
                if (!alive.expired()) {
                    done(replay);
                }
            });
    };
    // The id becomes part of the path, so a malformed one is answered with nothing and no request
    // goes out.
    if (!protocol::isRunId(runId)) {
        hand(std::move(ready), std::nullopt);
        return;
    }
    exchange("GET", protocol::replayPath(runId), {},
             [hand, ready = std::move(ready)](const HttpResponse& answer) {
                 hand(ready, answer.status == 200 && !answer.body.empty()
                                 ? std::optional<std::string>(answer.body)
                                 : std::nullopt);
             });
}

void BrowserLeaderboard::fetchBoardAt(const std::string& topPath, const std::string& mePath,
                                      const std::string& playerId, BoardReady ready) {
    exchange("GET", topPath, {},
             [this, mePath, playerId, ready = std::move(ready)](const HttpResponse& top) {
                 // The last step of both paths below. The board is handed over even when the
                 // second exchange failed; it then lacks the player's own entry.
                 const auto show = [this, ready](const HttpResponse& topAnswer,
                                                 const HttpResponse& me) {
                     std::optional<protocol::Board> board =
                         protocol::boardIn(topAnswer.status, topAnswer.body, me.status, me.body);
                     // The board is tested first, so an unreadable answer leaves the back-off
                     // alone. Raising the generation makes the pending timer stale, or it could
                     // clear a later back-off too early.
                     if (board && retry_.onBoardAnswered()) {
                         // The server answers again: what waits goes out now.
                         ++backOffGeneration_;
                         inBackOff_ = false;
                         pump();
                     }
                     engine::MainThreadQueue::getInstance().post(
                         [alive = std::weak_ptr<BrowserLeaderboard*>(self_), ready,
                          board = std::move(board)] {
                             if (!alive.expired()) {
                                 ready(board);
                             }
                         });
                 };
                 // Without a top list there is no board, so the second request is saved and ready
                 // gets nothing.
                 if (top.status != 200) {
                     show(top, {});
                     return;
                 }
                 exchange("POST", mePath, protocol::meRequest(playerId),
                          [show, top](const HttpResponse& me) { show(top, me); });
             });
}

} // namespace kit
