// AchievementManager: decides when an achievement is earned and asks the services to unlock it:
// score windows during a run, the number of skins owned after a purchase, and the set of seven
// skins. It remembers nothing; an unlock is sent whenever a check finds its condition, and the
// service ignores repeats. A named singleton, frame thread only. Depends on DataManager and
// ServicesBridge.
#pragma once

class AchievementManager {
public:
    static AchievementManager* getInstance();

    AchievementManager(const AchievementManager&) = delete;
    AchievementManager& operator=(const AchievementManager&) = delete;

    // After every successful landing, with the score already raised for it.
    void achievementScoreCheck(int score);
    // After every purchase, with the number of skins owned (the free first skin counts).
    void achievementUnlockCheck(int count);
    // After every purchase: all seven skins of the set owned.
    void achievementShenLongCheck();

private:
    AchievementManager() = default;
};
