// PlayGamesListener: what Google Play Games tells the game (connection, scores, achievements), one
// slot per event. A kit calls these on its own event thread. Header only, standard library only.
#pragma once

#include <string>

namespace kit {

class PlayGamesListener {
public:
    virtual ~PlayGamesListener() = default;

    virtual void onConnectionStatusChanged(int status) = 0;
    virtual void onScoreSubmitted(const std::string& leaderboardName, int score, bool isAllTimeBest,
                                  bool isWeeklyBest, bool isDailyBest) = 0;
    virtual void onIncrementalAchievementUnlocked(const std::string& name) = 0;
    virtual void onIncrementalAchievementStep(const std::string& name, int step) = 0;
    virtual void onAchievementUnlocked(const std::string& name, bool newlyUnlocked) = 0;
};

} // namespace kit
