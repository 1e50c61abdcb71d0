// OnlineLeaderboard: the native LeaderboardClient, on a network thread of the kit's own with a
// blocking HttpClient (libcurl). A run goes into the outbox in save.db, then out on that thread.
// An answer that takes the run, or the server's own refusal, ends it (SubmissionRetry): a
// refusal is final, said in one log line, and the run is dropped. Anything else keeps it waiting,
// tried again after the back-off; a board the server answers for sends what waits at once. When the
// game ends, runs that are not in back-off get one more try within exitPatience; whatever is not
// answered for then waits in save.db for the next launch. The board (top ten and the player's own
// rank) is fetched on request and handed back on the frame thread, or nothing when the server
// cannot be reached. Requests: frame thread only. Depends on HttpClient, the leaderboard protocol,
// SubmissionOutbox, SubmissionRetry and the engine's log and main-thread queue.
#pragma once

#include "services/kit/HttpClient.h"
#include "services/kit/LeaderboardClient.h"
#include "services/kit/SubmissionOutbox.h"
#include "services/kit/SubmissionRetry.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kit {

class OnlineLeaderboard final : public LeaderboardClient {
public:
    // Starts the network thread, which sends what waits in the outbox.
    OnlineLeaderboard(Settings settings, std::unique_ptr<HttpClient> http);
    ~OnlineLeaderboard() override;
    OnlineLeaderboard(const OnlineLeaderboard&) = delete;
    OnlineLeaderboard& operator=(const OnlineLeaderboard&) = delete;

    void submit(const std::string& playerId, const std::string& replay) override;
    void fetchBoard(const std::string& playerId, BoardReady ready) override;
    void fetchDayBoard(std::int32_t day, const std::string& playerId, BoardReady ready) override;
    void fetchReplay(const std::string& runId, ReplayReady ready) override;
    std::size_t waiting() const override { return outbox_.entries().size(); }

private:
    using Clock = std::chrono::steady_clock;
    struct BoardRequest {
        std::string playerId;
        BoardReady ready;
        std::optional<std::int32_t> day; // a day's board, not the game's
    };
    struct ReplayRequest {
        std::string runId;
        ReplayReady ready;
    };

    void run();
    void send(std::unique_lock<std::mutex>& lock);
    void fetch(std::unique_lock<std::mutex>& lock);
    void fetchReplay(std::unique_lock<std::mutex>& lock);
    // Hands work to the frame thread, unless the game is ending.
    void toFrameThread(std::function<void()> work);

    Settings settings_;
    std::unique_ptr<HttpClient> http_;
    SubmissionOutbox outbox_;
    SubmissionRetry retry_;
    // Posted work runs only while this lives.
    std::shared_ptr<OnlineLeaderboard*> self_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    // What is left to send, in the outbox's order.
    std::deque<SubmissionOutbox::Entry> jobs_;
    std::optional<BoardRequest> boardRequest_;
    std::optional<ReplayRequest> replayRequest_;
    Clock::time_point nextAttempt_{};
    bool closing_ = false;
    bool done_ = false;
    Clock::time_point closeBy_{};
    std::thread thread_;
};

} // namespace kit
