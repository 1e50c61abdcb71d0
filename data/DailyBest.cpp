/*
 * Keeps one record, a day with its score and replay, in memory and carries it to and from the
 * key-value store. Loading and merging both go through the same checked read, which yields either
 * a plausible day and score or an empty record; the replay is read separately, so losing it
 * doesn't cost the score. Saving overwrites the stored rows without comparing them, so
 * keepStored() has to run first if a better record in the file is to survive.
 */
#include "data/DailyBest.h"

#include "data/DataManager.h"
#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"
#include "gameplay/run/DailyTrack.h"
#include "gameplay/run/Replay.h"

namespace {

constexpr std::string_view kLogTag = "DataManager";
constexpr const char* kDayKey = "daily.day";
constexpr const char* kDayCheckKey = "daily.day.check";
constexpr const char* kScoreKey = "daily.score";
constexpr const char* kScoreCheckKey = "daily.score.check";
constexpr const char* kReplayKey = "daily.replay";

engine::KeyValueStore& store() {
    return engine::KeyValueStore::getInstance();
}

// The stored value if it passes its check, else nothing (logged as every progress value is).
bool readChecked(const char* key, const char* checkKey, std::uint32_t salt,
                 std::int32_t defaultValue, bool report, std::int32_t& value) {
    value = store().getInteger(key, defaultValue);
    const std::int32_t check =
        store().getInteger(checkKey, DataManager::getEncryptedValue(defaultValue, salt));
    if (DataManager::checkHash(value, check, salt)) {
        return true;
    }
    if (report) {
        engine::Log::info(kLogTag, std::string("HASHCHECK: FAIL: ") + key);
        engine::Log::info(kLogTag, "=========================");
    }
    value = defaultValue;
    return false;
}

bool isDay(std::int32_t day) {
    return day >= daily::kFirstDay && day <= daily::kLastDay;
}

} // namespace

DailyBest::Stored DailyBest::readStored(bool report) {
    Stored stored;
    stored.passed = readChecked(kDayKey, kDayCheckKey, kDaySalt, kNoDay, report, stored.day);
    // The non-short-circuiting &= reads the score even after the day has failed, so a load reports
    // both failures.
    stored.passed &= readChecked(kScoreKey, kScoreCheckKey, kScoreSalt, 0, report, stored.score);
    if (stored.passed && stored.day != kNoDay &&
        (!isDay(stored.day) || !DataManager::kCountRange.contains(stored.score))) {
        if (report) {
            engine::Log::info(kLogTag, "the stored best of day " + std::to_string(stored.day) +
                                           " (score " + std::to_string(stored.score) +
                                           ") makes no sense; it is dropped");
        }
        stored.passed = false;
    }
    // Day and score stand or fall together: one bad value empties both, so a score is never
    // credited to the wrong day.
    if (!stored.passed) {
        stored.day = kNoDay;
        stored.score = 0;
    }
    return stored;
}

std::string DailyBest::readReplay(bool report, bool& passed) {
    const std::string text = store().getString(kReplayKey, "");
    if (text.empty()) {
        return {};
    }
    // The length is tested before decoding, so an oversized text is never decoded.
    if (text.size() <= engine::Base64::encodedSize(DataManager::kMaxBestReplayBytes)) {
        if (std::optional<std::string> bytes = engine::Base64::decode(text)) {
            if (Replay::decode(*bytes).replay) {
                return *bytes;
            }
        }
    }
    if (report) {
        engine::Log::info(kLogTag, "the stored replay of the day's best run is dropped");
    }
    // Only the flag and the replay are affected: load() then returns false but still keeps the day
    // and score.
    passed = false;
    return {};
}

bool DailyBest::load() {
    const Stored stored = readStored(true);
    bool passed = stored.passed;
    day = stored.day;
    score = stored.score;
    replay = day == kNoDay ? std::string() : readReplay(true, passed);
    return passed;
}

void DailyBest::keepStored() {
    const Stored stored = readStored(false);
    // The later day wins whatever its score: a stored 3 replaces a 12 from the day before. On the
    // same day a tie keeps the record in memory.
    if (stored.passed && stored.day != kNoDay &&
        (stored.day > day || (stored.day == day && stored.score > score))) {
        bool ignored = true;
        std::string storedReplay = readReplay(false, ignored);
        day = stored.day;
        score = stored.score;
        // Replaced even when the stored replay was unreadable and came back empty, so the old
        // run's replay never sits beside the new score.
        replay = std::move(storedReplay);
    }
}

void DailyBest::save() const {
    store().setInteger(kDayKey, day);
    store().setInteger(kDayCheckKey, DataManager::getEncryptedValue(day, kDaySalt));
    store().setInteger(kScoreKey, score);
    store().setInteger(kScoreCheckKey, DataManager::getEncryptedValue(score, kScoreSalt));
    store().setString(kReplayKey, engine::Base64::encode(replay));
}

void DailyBest::clear() {
    day = kNoDay;
    score = 0;
    replay.clear();
}

std::int32_t DailyBest::bestOn(std::int32_t onDay) const {
    return onDay == day ? score : 0;
}

bool DailyBest::record(std::int32_t onDay, std::int32_t runScore, std::string runReplay) {
    // A new day starts from 0, so after a 12 yesterday a 3 is recorded today, but a score of 0
    // never is.
    if (onDay < day || runScore <= bestOn(onDay)) {
        return false;
    }
    day = onDay;
    score = runScore;
    // A replay over the size limit is dropped while its score still counts, and the result is
    // still true.
    replay =
        runReplay.size() <= DataManager::kMaxBestReplayBytes ? std::move(runReplay) : std::string();
    return true;
}
