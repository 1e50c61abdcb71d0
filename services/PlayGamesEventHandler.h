// PlayGamesEventHandler: receives Google Play Games' events. The connection and score events write
// one line each to the platform log; the achievement events are accepted silently. It touches no
// game state, so it runs wholly on the thread that delivers the event. Depends on the kit's
// listener interface and the engine log.
#pragma once

#include "services/kit/PlayGamesListener.h"

class PlayGamesEventHandler final : public kit::PlayGamesListener {
public:
    void onConnectionStatusChanged(int status) override;
    void onScoreSubmitted(const std::string& leaderboardName, int score, bool isAllTimeBest,
                          bool isWeeklyBest, bool isDailyBest) override;
    void onIncrementalAchievementUnlocked(const std::string& name) override;
    void onIncrementalAchievementStep(const std::string& name, int step) override;
    void onAchievementUnlocked(const std::string& name, bool newlyUnlocked) override;
};
