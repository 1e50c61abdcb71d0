#include "services/kit/OfflineRecords.h"

#include "engine/base/Clock.h"
#include "engine/store/KeyValueStore.h"

#include <algorithm>
#include <array>
#include <ctime>

namespace kit {

namespace {

std::string boardKey(const std::string& board, std::string_view field) {
    return "kit.leaderboard." + board + "." + std::string(field);
}

std::string entryKey(const std::string& board, int index, std::string_view field) {
    return boardKey(board, std::to_string(index) + "." + std::string(field));
}

std::string achievementKey(const std::string& achievement) {
    return "kit.achievement." + achievement;
}

engine::KeyValueStore& store() {
    return engine::KeyValueStore::getInstance();
}

} // namespace

std::string OfflineRecords::today() {
    const auto now = static_cast<std::time_t>(engine::Clock::nowSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M", &local);
    return text.data();
}

bool OfflineRecords::submitScore(const std::string& board, int score) {
    const std::vector<LeaderboardEntry> best = bestScores(board, 1);
    const bool isBest = best.empty() || score > best.front().score;
    const std::int32_t count = std::max(0, store().getInteger(boardKey(board, "count"), 0));
    store().setInteger(entryKey(board, count, "score"), score);
    store().setString(entryKey(board, count, "date"), today());
    store().setInteger(boardKey(board, "count"), count + 1);
    store().flush();
    return isBest;
}

std::vector<LeaderboardEntry> OfflineRecords::bestScores(const std::string& board,
                                                         std::size_t limit) const {
    const std::int32_t count = std::max(0, store().getInteger(boardKey(board, "count"), 0));
    std::vector<LeaderboardEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        entries.push_back({store().getInteger(entryKey(board, i, "score"), 0),
                           store().getString(entryKey(board, i, "date"), "")});
    }
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.score > b.score; });
    if (entries.size() > limit) {
        entries.resize(limit);
    }
    return entries;
}

bool OfflineRecords::unlock(const std::string& achievement) {
    if (isUnlocked(achievement)) {
        return false;
    }
    store().setString(achievementKey(achievement), today());
    store().flush();
    return true;
}

bool OfflineRecords::isUnlocked(const std::string& achievement) const {
    return !store().getString(achievementKey(achievement), "").empty();
}

} // namespace kit
