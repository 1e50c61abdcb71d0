// The best of the day's daily run in save.db: checked like every progress value, kept for the
// latest day only, and never moved back by a save.
#include "data/DataManager.h"
#include "engine/base/Base64.h"
#include "engine/store/sqlite/KeyValueStore.h"
#include "gameplay/run/DailyTrack.h"
#include "gameplay/run/Replay.h"
#include "support/LogCapture.h"
#include "support/SqliteProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Days are consecutive numbers, so one more than the Monday is the Tuesday.
const std::int32_t kMonday = *daily::parseDate("2024-02-26");
const std::int32_t kTuesday = kMonday + 1;

// Builds the encoded replay of a run with one press per point of score. Presses come every 800,000
// ticks from 400,000 on: with five, the last is at 3,600,000 and the length is 5,000,000. The same
// day and count must give the same bytes, since the tests call this again to compare with what was
// stored.
std::string replayOfDay(std::int32_t day, int presses) {
    Replay replay;
    replay.version = ZUNDRA_VERSION;
    replay.day = day;
    replay.generatorState = daily::generatorState(day);
    replay.lengthTicks = static_cast<std::uint64_t>(presses) * 800'000 + 1'000'000;
    for (int i = 0; i < presses; ++i) {
        replay.presses.push_back({static_cast<std::uint64_t>(i) * 800'000 + 400'000, i % 4 + 1});
    }
    return replay.encode();
}

// Each test has its own save file but shares the one DataManager, so SetUp loads from the new file
// to replace what an earlier test left in memory. That load also writes the rows that
// storeElsewhere updates.
class DailyBestOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        engine::KeyValueStore::install(engine::sqlite::KeyValueStore::open(file));
        data->loadData();
    }
    // Runs before the members are destroyed, so no store over the file is still installed when dir
    // goes.
    void TearDown() override { engine::KeyValueStore::install(nullptr); }

    // What another game on the folder writes: its own record, with matching checks.
    void storeElsewhere(std::int32_t day, std::int32_t score, const std::string& replay) {
        const auto check = [](std::int32_t value, std::uint32_t salt) {
            return std::to_string(DataManager::getEncryptedValue(value, salt));
        };
        // An update changes nothing when its key is missing, so the rows must exist already.
        // Base64 has no quote character, which lets the replay stand inside an SQL literal.
        SqliteProbe(file).exec(
            "update kv set value = " + std::to_string(day) + " where key = 'daily.day';" +
            "update kv set value = " + check(day, DailyBest::kDaySalt) +
            " where key = 'daily.day.check';" + "update kv set value = " + std::to_string(score) +
            " where key = 'daily.score';" +
            "update kv set value = " + check(score, DailyBest::kScoreSalt) +
            " where key = 'daily.score.check';" + "update kv set value = '" +
            engine::Base64::encode(replay) + "' where key = 'daily.replay'");
    }

    // Must stay above file, whose initialiser reads dir.path().
    TempDir dir;
    std::filesystem::path file = dir.path() / "save.db";
    DataManager* data = DataManager::getInstance();
};

TEST_F(DailyBestOnDisk, TheDaysBestGrowsAndALaterDayStartsAgain) {
    DailyBest& best = data->dailyBest;
    EXPECT_EQ(best.bestOn(kMonday), 0);
    struct Step {
        std::int32_t day;
        std::int32_t score;
        bool kept;
    };
    // The steps build on each other: zero, equal and lower scores are refused, Tuesday's 4
    // replaces Monday's 13 although it is lower, and after that even 40 for Monday is refused.
    for (const Step& step :
         {Step{kMonday, 0, false}, Step{kMonday, 12, true}, Step{kMonday, 12, false},
          Step{kMonday, 11, false}, Step{kMonday, 13, true}, Step{kTuesday, 4, true},
          Step{kMonday, 40, false}, Step{kTuesday, 5, true}}) {
        EXPECT_EQ(best.record(step.day, step.score, replayOfDay(step.day, step.score)), step.kept)
            << step.day << " " << step.score;
    }
    EXPECT_EQ(best.bestOn(kTuesday), 5);
    EXPECT_EQ(best.bestOn(kMonday), 0);
    data->saveData();

    // Emptied first, so the values checked below have to come from the file.
    data->dailyBest.clear();
    data->loadData();
    EXPECT_EQ(data->dailyBest.day, kTuesday);
    EXPECT_EQ(data->dailyBest.score, 5);
    EXPECT_EQ(data->dailyBest.replay, replayOfDay(kTuesday, 5));
}

TEST_F(DailyBestOnDisk, ASaveKeepsTheBetterOrLaterRecordItFinds) {
    data->dailyBest.record(kMonday, 20, replayOfDay(kMonday, 20));
    data->saveData();
    struct Case {
        const char* what;
        std::int32_t storedDay;
        std::int32_t storedScore;
        std::int32_t ownScore;
        std::int32_t keptScore;
    };
    // Each case overwrites the stored record, so none depends on the one before. On the same day
    // the higher score wins, 30 over 25 and 25 over 22; Tuesday's 3 beats Monday's 26 because the
    // later day counts first.
    for (const Case& c : {Case{"a better run of the day elsewhere", kMonday, 30, 25, 30},
                          Case{"a worse run of the day elsewhere", kMonday, 22, 25, 25},
                          Case{"a run of a later day elsewhere", kTuesday, 3, 26, 3}}) {
        SCOPED_TRACE(c.what);
        data->dailyBest.clear();
        data->dailyBest.record(kMonday, c.ownScore, replayOfDay(kMonday, c.ownScore));
        storeElsewhere(c.storedDay, c.storedScore, replayOfDay(c.storedDay, c.storedScore));
        data->saveData();
        EXPECT_EQ(data->dailyBest.score, c.keptScore);
        EXPECT_EQ(SqliteProbe(file).rows("select value from kv where key = 'daily.score'"),
                  std::vector<std::string>{std::to_string(c.keptScore)});
        // Own and stored scores differ in each case, so the kept score alone tells whose record
        // won and which day its replay is of.
        const std::int32_t keptDay = c.keptScore == c.ownScore ? kMonday : c.storedDay;
        EXPECT_EQ(data->dailyBest.replay, replayOfDay(keptDay, c.keptScore));
    }
    // The reset is the one save that drops it.
    data->resetData();
    data->loadData();
    EXPECT_EQ(data->dailyBest.day, DailyBest::kNoDay);
}

TEST_F(DailyBestOnDisk, AScoreEditedWithoutItsCheckIsDroppedAndSaidOnce) {
    data->dailyBest.record(kMonday, 20, replayOfDay(kMonday, 20));
    data->saveData();
    // The stored check still belongs to 20, so the pair no longer matches and the whole record is
    // dropped, its day included.
    SqliteProbe(file).exec("update kv set value = 999 where key = 'daily.score'");
    LogCapture log;
    data->loadData();
    EXPECT_EQ(data->dailyBest.bestOn(kMonday), 0);
    EXPECT_EQ(data->dailyBest.day, DailyBest::kNoDay);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"HASHCHECK: FAIL: daily.score",
                                                     "========================="}));
    // Saved back as no record at all, and the next launch is silent.
    LogCapture again;
    data->loadData();
    EXPECT_TRUE(again.lines().empty());
}

} // namespace
