// Today's run through the executable: reached from the leaderboard panel, with the day and the
// countdown on screen; its best kept in save.db and sent to the day's board; the panel's other
// ways into the game (a past day for practice, the player's own best run to watch).
#include "GameProcess.h"
#include "support/Json.h"
#include "support/SqliteProbe.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace scenario {
namespace {

#ifdef ZUNDRA_EXE

// 2024-02-29 09:46:40 UTC: 14 h 13 min 20 s before the next day's track.
constexpr const char* kSeed = "1709200000";
constexpr const char* kDay = "19782";
// Design points: the ranking button, and in the panel's card the "TODAY" tab, the day before
// ("<"), the button into the game under the board and the close button.
constexpr const char* kRanking = "320 180";
constexpr const char* kTodayTab = "430 760";
constexpr const char* kDayBefore = "96 722";
constexpr const char* kIntoTheGame = "320 398";

std::string modeLine(const std::string& dumpFile) {
    const Json dump = Json::parseFile(dumpFile);
    const auto found = dump.find([](const Json& node) { return node["name"].text == "game.mode"; });
    return found.empty() ? std::string() : found.front()->operator[]("text").text;
}

std::string stored(const std::string& save, const std::string& key) {
    const std::vector<std::string> rows =
        SqliteProbe(save).rows("select value from kv where key = '" + key + "'");
    return rows.empty() ? std::string() : rows.front();
}

TEST(DailyScenario, TheDaysBestIsKeptAndSentToTheDaysBoard) {
    TempDir folder;
    // A best of all time first (102 points), which the day's runs stay below.
    ASSERT_EQ(runGame({"--seed", kSeed, "--autoplay=0.95", "--runs", "2"}, folder).status, 0);
    ASSERT_EQ(stored(folder.file("data/save.db"), "dat2011"), "102");
    const ProcessResult played =
        runGame({"--seed", kSeed, "--daily", "--autoplay=0.95", "--runs", "4"}, folder);
    ASSERT_EQ(played.status, 0) << played.log;
    int best = 0;
    std::vector<std::string> sent;
    for (const std::string& line : played.outLines("{\"run\":")) {
        const int score = Json::parse(line)["score"].integer();
        if (score > best) {
            best = score;
            sent.push_back("kit: playgames submit ZozIvoziva-daily " + std::to_string(score));
        }
    }
    ASSERT_GE(sent.size(), 2u) << played.out;
    ASSERT_LT(best, 102);
    const std::string save = folder.file("data/save.db");
    EXPECT_EQ(stored(save, "daily.day"), kDay);
    EXPECT_EQ(stored(save, "daily.score"), std::to_string(best));
    EXPECT_FALSE(stored(save, "daily.replay").empty());
    std::vector<std::string> submitted;
    std::istringstream log(played.log);
    for (std::string line; std::getline(log, line);) {
        if (line.find("kit: playgames submit") != std::string::npos) {
            submitted.push_back(line.substr(line.find("kit: ")));
        }
    }
    EXPECT_EQ(submitted, sent);
}

TEST(DailyScenario, ThePanelLeadsToTodaysRunAPastDayAndTheBestRun) {
    TempDir folder;
    ASSERT_EQ(runGame({"--seed", kSeed, "--autoplay=0.95", "--runs", "1"}, folder).status, 0);
    struct Case {
        const char* name;
        std::vector<std::string> taps;
        std::string line;
    };
    const Case cases[] = {
        {"today's run",
         {kRanking, kTodayTab, kIntoTheGame},
         "TODAY 2024-02-29  -  next track in 14:13:1"},
        {"a past day's track",
         {kRanking, kTodayTab, kDayBefore, kIntoTheGame},
         "PRACTICE 2024-02-28  -  on no board"},
        {"the best run", {kRanking, kIntoTheGame}, "WATCHING your best run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script;
        double at = 3.0;
        for (const std::string& tap : c.taps) {
            script += std::to_string(at) + " tap " + tap + "\n";
            at += 0.5;
        }
        script += std::to_string(at + 1.0) + " dump " + folder.file("after.json") + "\n";
        const ProcessResult result =
            runGame({"--seed", kSeed, "--input", writeScript(folder, "panel.txt", script),
                     "--seconds", std::to_string(at + 1.5)},
                    folder);
        ASSERT_EQ(result.status, 0) << result.log;
        EXPECT_TRUE(modeLine(folder.file("after.json")).starts_with(c.line))
            << modeLine(folder.file("after.json"));
    }
}

TEST(DailyScenario, AfterTodaysRunTheShareButtonCopiesTheDayTheScoreAndTheLine) {
    TempDir folder;
    // Started and left alone: the first platform of another color than the character's ends it.
    const std::string script = writeScript(folder, "share.txt",
                                           "3 tap 320 338\n"
                                           "12 tap 150 180\n");
    const ProcessResult result =
        runGame({"--seed", kSeed, "--daily", "--input", script, "--seconds", "13"}, folder);
    ASSERT_EQ(result.status, 0) << result.log;
    EXPECT_NE(result.log.find("copied to the clipboard: Zundra 2024-02-29: 0 \xF0\x9F\x92\xA5"),
              std::string::npos)
        << result.log;
}

#endif

} // namespace
} // namespace scenario
