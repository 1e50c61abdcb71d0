/*
 * Makes the browser build's client, handing callers a BrowserLeaderboard behind the
 * LeaderboardClient interface.
 */
#include "services/kit/LeaderboardClient.h"

#include "services/kit/web/BrowserLeaderboard.h"

namespace kit {

std::unique_ptr<LeaderboardClient> LeaderboardClient::create(Settings settings) {
    return std::make_unique<BrowserLeaderboard>(std::move(settings));
}

} // namespace kit
