// LeaderboardClient: the game's side of zundra-server, as the offline kit uses it. Runs are sent
// as replays, never as scores; each first waits in save.db (SubmissionOutbox) until the server
// has answered for it, and no frame ever waits on the network. create() gives the platform's
// client: natively OnlineLeaderboard (libcurl on a thread of its own), in the browser
// BrowserLeaderboard (the browser's fetch); null when the platform has none. Requests and
// answers: frame thread only. Depends on the protocol's board types.
#pragma once

#include "services/protocol/LeaderboardProtocol.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit {

class LeaderboardClient {
public:
    struct Settings {
        // "http://host:port" (or https), without a path.
        std::string server;
        // The name shown on the board beside the player's runs; empty: one made from the id.
        std::string playerName;
        std::chrono::milliseconds firstRetry{2000};
        std::chrono::milliseconds maxRetry{std::chrono::minutes(5)};
        // Natively, how long the game's end waits for runs that are not in back-off.
        std::chrono::milliseconds exitPatience{2000};
    };
    using BoardReady = std::function<void(std::optional<protocol::Board>)>;
    // A kept run's replay bytes, or nothing when the server could not give them.
    using ReplayReady = std::function<void(std::optional<std::string>)>;

    static std::unique_ptr<LeaderboardClient> create(Settings settings);

    virtual ~LeaderboardClient() = default;
    // The run behind a new best score, by the player with this id.
    virtual void submit(const std::string& playerId, const std::string& replay) = 0;
    // `ready` runs later on the frame thread (never after the client is gone), with nothing when
    // the server could not be reached.
    virtual void fetchBoard(const std::string& playerId, BoardReady ready) = 0;
    // The same for the board of a day of the daily track (days since 1970-01-01).
    virtual void fetchDayBoard(std::int32_t day, const std::string& playerId, BoardReady ready) = 0;
    // The replay of a run the server keeps, by its id; `ready` as for the boards.
    virtual void fetchReplay(const std::string& runId, ReplayReady ready) = 0;
    // Runs waiting for the server's answer.
    virtual std::size_t waiting() const = 0;
};

} // namespace kit
