/*
 * Turns scores and unlocks into flat keys of the shared key-value store and holds no state of its
 * own, so each call reads the store afresh. Both board operations go through readBoard, which
 * checks, sorts and trims what it finds and may save the result; submitScore then works on that
 * clean list and saves it again. Achievements skip the list: a non-empty date under the key is
 * itself the unlocked flag.
 */
#include "services/kit/OfflineRecords.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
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
    std::vector<LeaderboardEntry> entries = readBoard(board);
    // Compared before the insertion, against the old top entry: with 50 on top, another 50 returns
    // false and 51 returns true. The first score on an empty board counts as best.
    const bool isBest = entries.empty() || score > entries.front().score;
    // After every entry of the same score, so ties keep the earlier entry first.
    const auto at = std::upper_bound(
        entries.begin(), entries.end(), score,
        [](int value, const LeaderboardEntry& entry) { return value > entry.score; });
    // With 50, 40, 40, 30 stored, a new 40 goes in at index 3, just before the 30. On a full board
    // a score no better than the last entry lands at index 10 and is cut again below.
    entries.insert(at, LeaderboardEntry{score, today()});
    if (entries.size() > kKeptScores) {
        entries.resize(kKeptScores);
    }
    writeBoard(board, entries);
    return isBest;
}

std::vector<LeaderboardEntry> OfflineRecords::bestScores(const std::string& board,
                                                         std::size_t limit) {
    std::vector<LeaderboardEntry> entries = readBoard(board);
    if (entries.size() > limit) {
        entries.resize(limit);
    }
    return entries;
}

std::vector<LeaderboardEntry> OfflineRecords::readBoard(const std::string& board) {
    // A board never written reads as count 0, which passes every check below and causes no write.
    const std::int32_t count = store().getInteger(boardKey(board, "count"), 0);
    std::vector<LeaderboardEntry> entries;
    std::string damage;
    // Checked before the loop and the reserve, so a damaged count can cause neither a huge
    // allocation nor a long run of lookups.
    if (count < 0 || count > kMaxStoredCount) {
        damage = "its count " + std::to_string(count) + " is out of range";
    } else {
        entries.reserve(static_cast<std::size_t>(count));
        int dropped = 0;
        for (int i = 0; i < count; ++i) {
            // The defaults are values the next check rejects, so a missing key counts as a dropped
            // entry. A score of 0 is valid.
            LeaderboardEntry entry{store().getInteger(entryKey(board, i, "score"), -1),
                                   store().getString(entryKey(board, i, "date"), "")};
            if (entry.score < 0 || entry.date.empty() || entry.date.size() > kMaxDateBytes) {
                ++dropped;
            } else {
                entries.push_back(std::move(entry));
            }
        }
        if (dropped > 0) {
            damage = std::to_string(dropped) + " of its entries are not scores with a date";
        }
    }
    const auto better = [](const LeaderboardEntry& a, const LeaderboardEntry& b) {
        return a.score > b.score;
    };
    const bool storedBestFirst = std::is_sorted(entries.begin(), entries.end(), better);
    // Stable, because stored order is the only record of which of two equal scores came first. It
    // has to precede the trim, or a good score stored late could be cut.
    std::stable_sort(entries.begin(), entries.end(), better);
    if (entries.size() > kKeptScores) {
        entries.resize(kKeptScores);
    }
    if (!damage.empty()) {
        // The board's identifier may be a real service's: it is not logged.
        engine::Log::info("kit", "the saved leaderboard was damaged (" + damage + "); kept its " +
                                     std::to_string(entries.size()) + " good entries");
    }
    // The size comparison also catches a board that is merely too long: 14 sound entries become 10
    // and are saved without a log line. A negative count has set damage, so the cast is not
    // reached with it.
    if (!damage.empty() || static_cast<std::size_t>(count) != entries.size() || !storedBestFirst) {
        writeBoard(board, entries);
    }
    return entries;
}

void OfflineRecords::writeBoard(const std::string& board,
                                const std::vector<LeaderboardEntry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int index = static_cast<int>(i);
        store().setInteger(entryKey(board, index, "score"), entries[i].score);
        store().setString(entryKey(board, index, "date"), entries[i].date);
    }
    // Readers stop at this count, so keys left at higher indexes by a longer board are ignored.
    store().setInteger(boardKey(board, "count"), static_cast<std::int32_t>(entries.size()));
    store().flush();
}

bool OfflineRecords::unlock(const std::string& achievement) {
    // Returning early keeps the date of the first unlock.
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
