/*
 * Compares a score, a skin count or a set of skins with fixed tables and sends each matching name
 * to ServicesBridge. The caller passes the score and the count, but the set check reads
 * DataManager's skin states, so a purchase must be recorded there before it runs.
 */
#include "data/AchievementManager.h"

#include "data/DataManager.h"
#include "services/ServicesBridge.h"

#include <array>

namespace {

struct Threshold {
    int value;
    const char* name;
};

// A landing adds at most 3, so a window of three values cannot be jumped over.
constexpr int kScoreWindow = 3;
constexpr std::array<Threshold, 6> kScoreAchievements = {{
    {10, "score10"},
    {25, "score25"},
    {50, "score50"},
    {75, "score75"},
    {100, "score100"},
    {120, "score120"},
}};

// The free skin is in the count, so the first purchase makes 2 and earns skin1.
constexpr std::array<Threshold, 7> kCollectionAchievements = {{
    {2, "skin1"},
    {5, "skin5"},
    {10, "skin10"},
    {15, "skin15"},
    {20, "skin20"},
    {25, "skin25"},
    {30, "skin30"},
}};

constexpr std::array<int, 7> kShenLongSkins = {11, 13, 17, 23, 29, 31, 37};

} // namespace

AchievementManager* AchievementManager::getInstance() {
    static AchievementManager instance;
    return &instance;
}

void AchievementManager::achievementScoreCheck(int score) {
    for (const Threshold& row : kScoreAchievements) {
        // From 24, a landing of 3 gives 27, the last score inside the window of 25; 28 is outside.
        if (score >= row.value && score < row.value + kScoreWindow) {
            ServicesBridge::unlockAchievement(row.name);
        }
    }
}

void AchievementManager::achievementUnlockCheck(int count) {
    for (const Threshold& row : kCollectionAchievements) {
        if (count == row.value) {
            ServicesBridge::unlockAchievement(row.name);
        }
    }
}

void AchievementManager::achievementShenLongCheck() {
    const auto& states = DataManager::getInstance()->skinStates;
    for (const int skin : kShenLongSkins) {
        // Owned (0) and worn (1) both pass; one skin at -1 ends the check.
        if (states[static_cast<std::size_t>(skin)] < 0) {
            return;
        }
    }
    ServicesBridge::unlockAchievement("shenlong");
}
