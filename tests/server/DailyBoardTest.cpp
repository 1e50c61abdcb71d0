// The daily track on zundra-server, on SQLite and on PostgreSQL: each day's board takes its own
// day's runs, judged by re-playing them, one entry per player per day, the best of the day; a run
// that claims a day but not its track is refused; a day long gone takes no entry; every entry's
// run can be fetched by its id to be watched; and every date's track is the game's.
#include "BoardRequests.h"
#include "BoardStores.h"
#include "ReplayMaker.h"
#include "ServerProcess.h"
#include "gameplay/run/DailyTrack.h"
#include "services/protocol/LeaderboardProtocol.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Gives the state as lower-case hex padded with zeros to at least 12 digits, the form compared
// with the board's "track" field: 0x1a2b becomes "000000001a2b". The buffer holds 15 digits and
// the terminator, so a longer state would be cut.
std::string trackText(std::uint64_t state) {
    char text[16];
    std::snprintf(text, sizeof text, "%012llx", static_cast<unsigned long long>(state));
    return text;
}

// Each test body runs once per store kind, against its own empty store and its own server process,
// so no entry carries over from one test to the next.
class DailyBoardTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        // Checked before anything is built, because creating a Postgres FreshStore connects to the
        // cluster. FAIL and GTEST_SKIP both return from SetUp, and gtest then leaves the test body
        // out.
        if (GetParam() == StoreKind::Postgres && !PostgresCluster::available()) {
            if (PostgresCluster::required()) {
                FAIL() << "PostgreSQL 15 is required here and not installed";
            }
            GTEST_SKIP() << "PostgreSQL 15 is not installed (scripts/setup installs it)";
        }
        // The store comes first because the server is started on its address, and the client comes
        // from the running server.
        fresh = std::make_unique<FreshStore>(GetParam());
        server =
            std::make_unique<ServerProcess>(std::vector<std::string>{"--store", fresh->address()});
        client = server->client();
    }
    // A minute into today (UTC), the day whose board takes runs all day.
    static std::int64_t todayAt() {
        return daily::dayAt(std::time(nullptr)) * daily::kSecondsPerDay + 60;
    }
    // Made on the first call and kept until the program ends, so the tests share one set and
    // pointers into it stay valid.
    static const std::vector<MadeRun>& todaysRuns() {
        static const std::vector<MadeRun> made = makeRuns(8, 3, 0.93, 0.04, todayAt());
        return made;
    }
    static std::string today() { return daily::dateText(daily::dayAt(todayAt())); }

    // Members are destroyed in reverse order: the client goes first, then the server, and the
    // store it was using last.
    std::unique_ptr<FreshStore> fresh;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<HttpTestClient> client;
};

TEST_P(DailyBoardTest, TodaysRunsMakeOneEntryPerPlayerWhoseRunCanBeWatched) {
    // Player 1 sends three runs, player 2 one; each run is judged and kept.
    std::map<int, const MadeRun*> bestOf;
    for (std::size_t i = 0; i < 4; ++i) {
        const MadeRun& run = todaysRuns()[i];
        ASSERT_EQ(run.replay.day, daily::dayAt(todayAt()));
        const int player = i < 3 ? 1 : 2;
        const Answer answer = post(*client, "/v1/runs", runBody(player, run.replay));
        ASSERT_EQ(answer.status, 200) << answer.body.dump();
        EXPECT_EQ(answer.body["score"], run.score);
        EXPECT_TRUE(protocol::isRunId(answer.body["run"].get<std::string>()));
        EXPECT_EQ(answer.body["daily"]["day"], today());
        EXPECT_EQ(answer.body["daily"]["entered"], true);
        // The first run of a player finds the null that operator[] inserts, so it counts as a new
        // best. After that only a strictly higher score does: 50, 40, 60 would give true, false,
        // true, and the best reported after the 40 would still be 50.
        const bool better = bestOf[player] == nullptr || run.score > bestOf[player]->score;
        EXPECT_EQ(answer.body["daily"]["newBest"], better);
        if (better) {
            bestOf[player] = &run;
        }
        EXPECT_EQ(answer.body["daily"]["best"]["score"], bestOf[player]->score);
    }
    const Answer board = get(*client, "/v1/daily/" + today() + "/top?n=10");
    ASSERT_EQ(board.status, 200) << board.body.dump();
    EXPECT_EQ(board.body["day"], today());
    EXPECT_EQ(board.body["track"], trackText(daily::generatorState(daily::dayAt(todayAt()))));
    EXPECT_EQ(board.body["players"], 2);
    ASSERT_EQ(board.body["entries"].size(), 2u);
    std::vector<int> scores;
    for (const json& entry : board.body["entries"]) {
        scores.push_back(entry["score"].get<int>());
        // The entry's run is the player's best of the day, byte for byte.
        const HttpAnswer replay =
            client->get("/v1/runs/" + entry["run"].get<std::string>() + "/replay");
        ASSERT_EQ(replay.status, 200);
        // The entries come in score order, not player order, so a replay may match either player's
        // best.
        EXPECT_TRUE(replay.body == bestOf[1]->replay.encode() ||
                    replay.body == bestOf[2]->replay.encode());
        const Replay::Decoded decoded = Replay::decode(replay.body);
        ASSERT_TRUE(decoded.replay);
        EXPECT_EQ(decoded.replay->presses.size() > 0, true);
    }
    std::vector<int> expected = {bestOf[1]->score, bestOf[2]->score};
    // Sorting through reverse iterators puts the highest score first, as the board lists them:
    // {40, 60} becomes {60, 40}.
    std::sort(expected.rbegin(), expected.rend());
    EXPECT_EQ(scores, expected);

    const Answer mine =
        post(*client, "/v1/daily/" + today() + "/me", json{{"player", playerId(1)}});
    ASSERT_EQ(mine.status, 200) << mine.body.dump();
    EXPECT_EQ(mine.body["best"]["score"], bestOf[1]->score);
    EXPECT_EQ(mine.body["best"]["you"], true);
    EXPECT_EQ(mine.body["players"], 2);
    // Player 3 has sent no run, so the answer is a refusal and not an empty entry.
    expectRefusal(post(*client, "/v1/daily/" + today() + "/me", json{{"player", playerId(3)}}), 404,
                  "unknown-player");
    // The game's board names its runs too.
    const Answer top = get(*client, "/v1/top?n=10");
    ASSERT_EQ(top.status, 200);
    for (const json& entry : top.body["entries"]) {
        EXPECT_EQ(client->get("/v1/runs/" + entry["run"].get<std::string>() + "/replay").status,
                  200);
    }
}

TEST_P(DailyBoardTest, ARunOfAnotherTrackIsRefusedAndADayLongGoneTakesNoEntry) {
    // Only the generator state is changed, to that of the day before. The replay still claims its
    // own day, and that mismatch is what gets it refused.
    Replay otherTrack = todaysRuns()[0].replay;
    otherTrack.generatorState = daily::generatorState(*otherTrack.day - 1);
    expectRefusal(post(*client, "/v1/runs", runBody(1, otherTrack)), 422, "not-the-days-track");

    const std::int64_t leapDay = *daily::parseDate("2024-02-29");
    // The run is stamped ten minutes into the leap day, so its day and track agree and only its
    // age keeps it off the daily board.
    const std::vector<MadeRun> gone =
        makeRuns(2, 5, 0.93, 0.04, leapDay * daily::kSecondsPerDay + 600);
    const Answer answer = post(*client, "/v1/runs", runBody(1, gone.front().replay));
    ASSERT_EQ(answer.status, 200) << answer.body.dump();
    EXPECT_EQ(answer.body["daily"]["day"], "2024-02-29");
    EXPECT_EQ(answer.body["daily"]["entered"], false);
    // The refused run above left nothing behind, so this score is player 1's best on the game's
    // board.
    EXPECT_EQ(answer.body["best"]["score"], gone.front().score) << "the game's board takes it";
    const Answer board = get(*client, "/v1/daily/2024-02-29/top");
    ASSERT_EQ(board.status, 200);
    EXPECT_TRUE(board.body["entries"].empty());

    // In turn: a day that February 2024 lacks, a word, a well-formed date that is still refused,
    // and a month without its leading zero.
    for (const char* date : {"2024-02-30", "yesterday", "1999-12-31", "2024-2-29"}) {
        expectRefusal(get(*client, std::string("/v1/daily/") + date + "/top"), 400, "bad-date");
    }
    expectRefusal(get(*client, "/v1/daily/" + today() + "/top?n=0"), 400, "bad-count");
    expectRefusal(get(*client, "/v1/runs/0123/replay"), 400, "bad-run-id");
    // Upper-case digits make the id malformed, which gives 400. The same id in lower case is well
    // formed but names no run, which gives 404.
    expectRefusal(get(*client, "/v1/runs/0123456789ABCDEF/replay"), 400, "bad-run-id");
    expectRefusal(get(*client, "/v1/runs/0123456789abcdef/replay"), 404, "not-found");
    expectRefusal(get(*client, "/v1/daily/" + today() + "/top/more"), 404, "not-found");
}

TEST_P(DailyBoardTest, EveryDateOfTheTableHasTheGamesTrack) {
    std::ifstream table(std::string(ZUNDRA_TEST_DATA_DIR) + "/daily-tracks.txt");
    int dates = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string date;
        std::string day;
        std::string track;
        // The day number is read only to reach the third column and is not compared.
        fields >> date >> day >> track;
        const Answer board = get(*client, "/v1/daily/" + date + "/top?n=1");
        ASSERT_EQ(board.status, 200) << date << ": " << board.body.dump();
        EXPECT_EQ(board.body["track"], track) << date;
        ++dates;
    }
    // A table that fails to open yields no lines, and the loop would then pass without checking
    // anything. This minimum makes that case fail.
    EXPECT_GE(dates, 10);
}

INSTANTIATE_TEST_SUITE_P(Stores, DailyBoardTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeKindName);

} // namespace
