/*
 * Makes an HTTP client first and hands its ownership to the leaderboard, so no client exists
 * without a working transport.
 */
#include "services/kit/LeaderboardClient.h"

#include "services/kit/OnlineLeaderboard.h"

namespace kit {

std::unique_ptr<LeaderboardClient> LeaderboardClient::create(Settings settings) {
    std::unique_ptr<HttpClient> http = HttpClient::create({});
    if (!http) {
        return nullptr;
    }
    return std::make_unique<OnlineLeaderboard>(std::move(settings), std::move(http));
}

} // namespace kit
