// BrowserLeaderboard: the LeaderboardClient of the browser build, on the browser's own fetch
// (emscripten_fetch, asynchronous: the page has no threads). Everything runs on the page's one
// thread: a run goes into the outbox in save.db, then one exchange at a time goes out, and each
// answer is judged as natively (SubmissionRetry): taken or refused by the server ends the run's
// wait, anything else is tried again after the back-off. A board the server answers for sends
// what waits at once. Callbacks that come after the client is gone do nothing.
// The server must allow the page's origin (zundra-server --allow-origin). Browser builds only.
// Depends on emscripten's fetch and timers, the leaderboard protocol, SubmissionOutbox,
// SubmissionRetry and the engine's log and main-thread queue.
#pragma once

#include "services/kit/LeaderboardClient.h"
#include "services/kit/SubmissionOutbox.h"
#include "services/kit/SubmissionRetry.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace kit {

class BrowserLeaderboard final : public LeaderboardClient {
public:
    explicit BrowserLeaderboard(Settings settings);
    ~BrowserLeaderboard() override;
    BrowserLeaderboard(const BrowserLeaderboard&) = delete;
    BrowserLeaderboard& operator=(const BrowserLeaderboard&) = delete;

    void submit(const std::string& playerId, const std::string& replay) override;
    void fetchBoard(const std::string& playerId, BoardReady ready) override;
    void fetchDayBoard(std::int32_t day, const std::string& playerId, BoardReady ready) override;
    void fetchReplay(const std::string& runId, ReplayReady ready) override;
    std::size_t waiting() const override { return outbox_.entries().size(); }

private:
    using Answer = std::function<void(const HttpResponse&)>;

    void pump();
    void answered(const SubmissionOutbox::Entry& job, const HttpResponse& response);
    // A board from its GET top and POST me paths.
    void fetchBoardAt(const std::string& topPath, const std::string& mePath,
                      const std::string& playerId, BoardReady ready);
    // One exchange; `done` runs on the page's thread, only while this client lives.
    void exchange(const char* method, const std::string& path, const std::string& body,
                  Answer done);

    Settings settings_;
    SubmissionOutbox outbox_;
    SubmissionRetry retry_;
    // What is left to send, in the outbox's order.
    std::deque<SubmissionOutbox::Entry> jobs_;
    bool sending_ = false;
    bool inBackOff_ = false;
    // Tells a timer or an answer from before a reset of the back-off that it is stale.
    std::uint64_t backOffGeneration_ = 0;
    std::shared_ptr<BrowserLeaderboard*> self_;
};

} // namespace kit
