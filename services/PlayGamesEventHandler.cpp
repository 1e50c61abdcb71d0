/*
 * Logs Play Games connection changes and submitted scores, and ignores achievement events.
 */
#include "services/PlayGamesEventHandler.h"

#include "engine/base/Log.h"

#include <string>

namespace {

constexpr std::string_view kLogTag = "services";

} // namespace

// The status is logged as its bare number; nothing here interprets it or reacts to a lost
// connection.
void PlayGamesEventHandler::onConnectionStatusChanged(int status) {
    engine::Log::info(kLogTag, "PlayGamesEventHandler::onConnectionStatusChanged: status: " +
                                   std::to_string(status));
}

// Only the score reaches the log; the leaderboard name and the three best-score flags are dropped.
void PlayGamesEventHandler::onScoreSubmitted(const std::string& /*leaderboardName*/, int score,
                                             bool /*isAllTimeBest*/, bool /*isWeeklyBest*/,
                                             bool /*isDailyBest*/) {
    engine::Log::info(kLogTag,
                      "PlayGamesEventHandler::onScoreSubmitted: score: " + std::to_string(score));
}

// This and the two achievement handlers below are deliberately empty overrides: an unlock or a
// step leaves no log line and changes nothing in the game.
void PlayGamesEventHandler::onIncrementalAchievementUnlocked(const std::string& /*name*/) {}

void PlayGamesEventHandler::onIncrementalAchievementStep(const std::string& /*name*/,
                                                         int /*step*/) {}

void PlayGamesEventHandler::onAchievementUnlocked(const std::string& /*name*/,
                                                  bool /*newlyUnlocked*/) {}
