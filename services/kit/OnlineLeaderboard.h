// OnlineLeaderboard: the game's side of zundra-server. Runs are sent as replays, never as scores:
// the server plays each again and keeps the score it saw. A run first goes into the outbox in
// save.db (SubmissionOutbox), then out on the kit's own network thread, so no frame ever waits
// on the network. An answer that takes the run, or a refusal (a 4xx other than 408 and 429), ends
// it: a refusal is final, said in one log line, and the run is dropped. No answer, a 5xx, 408 or
// 429 keeps it waiting, and it is tried again after a back-off that doubles from firstRetry up to
// maxRetry (or the server's Retry-After when longer); a board the server answers for sends what
// waits at once. When the game ends, runs that are not in back-off get one more try within
// exitPatience; whatever is not answered for then waits in save.db for the next launch.
// The board (top ten and the player's own rank) is fetched on request and handed back on the
// frame thread, or nothing when the server cannot be reached. Requests: frame thread only.
// Depends on HttpClient, SubmissionOutbox, the engine's log and main-thread queue, JsonWriter
// and nlohmann-json.
#pragma once

#include "services/kit/HttpClient.h"
#include "services/kit/SubmissionOutbox.h"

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

class OnlineLeaderboard {
public:
    static constexpr int kTopCount = 10;

    struct Settings {
        // "http://host:port" (or https), without a path.
        std::string server;
        // The name shown on the board beside the player's runs; empty: "Player-" and four hex
        // digits of a hash of the player's id.
        std::string playerName;
        std::chrono::milliseconds firstRetry{2000};
        std::chrono::milliseconds maxRetry{std::chrono::minutes(5)};
        std::chrono::milliseconds exitPatience{2000};
    };
    using BoardReady = std::function<void(std::optional<OnlineBoard>)>;

    // Starts the network thread, which sends what waits in the outbox.
    OnlineLeaderboard(Settings settings, std::unique_ptr<HttpClient> http);
    ~OnlineLeaderboard();
    OnlineLeaderboard(const OnlineLeaderboard&) = delete;
    OnlineLeaderboard& operator=(const OnlineLeaderboard&) = delete;

    // The run behind a new best score, by the player with this id.
    void submit(const std::string& playerId, const std::string& replay);
    // `ready` runs later on the frame thread (never after this object is gone).
    void fetchBoard(const std::string& playerId, BoardReady ready);
    std::size_t waiting() const { return outbox_.entries().size(); }

    // The board in the server's answers to GET /v1/top and POST /v1/me (404: no own entry);
    // nothing when they are not such answers.
    static std::optional<OnlineBoard> parseBoard(const HttpResponse& top, const HttpResponse& me);

private:
    using Clock = std::chrono::steady_clock;
    enum class Verdict { Taken, Refused, TryAgain };
    struct Job {
        std::uint64_t serial = 0;
        std::string body;
    };
    struct BoardRequest {
        std::string playerId;
        BoardReady ready;
    };

    void run();
    void send(std::unique_lock<std::mutex>& lock);
    void fetch(std::unique_lock<std::mutex>& lock);
    Verdict judge(const HttpResponse& response) const;
    void retryLater(const HttpResponse& response);
    // Hands work to the frame thread, unless the game is ending.
    void toFrameThread(std::function<void()> work);

    Settings settings_;
    std::unique_ptr<HttpClient> http_;
    SubmissionOutbox outbox_;
    // Posted work runs only while this lives.
    std::shared_ptr<OnlineLeaderboard*> self_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<Job> jobs_;
    std::optional<BoardRequest> boardRequest_;
    Clock::time_point nextAttempt_{};
    int failures_ = 0;
    bool closing_ = false;
    bool done_ = false;
    Clock::time_point closeBy_{};
    std::thread thread_;
};

} // namespace kit
