// zundra-server as players meet it, on SQLite and on a real PostgreSQL: real runs submitted and
// scored by re-play, the board, the player's rank and neighbours, every refusal as one JSON
// error, one run making one entry, an equal run leaving a best where it was, runs timed by a
// program kept off the board, a server killed mid-submission losing no accepted score, and two
// servers on one database agreeing.
#include "ServerProcess.h"

#include "BoardRequests.h"
#include "BoardStores.h"
#include "ReplayMaker.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// Drives real server processes over HTTP and checks what players would see, with each server on a
// store made fresh for the test. Tests take genuine runs from the shared runs(), send them as they
// are or altered, and compare the answers with the scores known from making them. Each start() in
// a test opens the same store, so a second one acts as a restart or as a sibling server. A run
// belongs to the first player whose submission is accepted, so tests must give different players
// different runs unless the clash is the point.
class ServerProcessTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        // As FAIL and GTEST_SKIP return from SetUp, the test's body does not run and no store
        // address is asked for.
        if (GetParam() == StoreKind::Postgres && !PostgresCluster::available()) {
            if (PostgresCluster::required()) {
                FAIL() << "PostgreSQL 15 is required here and not installed";
            }
            GTEST_SKIP() << "PostgreSQL 15 is not installed (scripts/setup installs it)";
        }
        fresh = std::make_unique<FreshStore>(GetParam());
    }
    std::unique_ptr<ServerProcess> start(std::vector<std::string> extra = {}) {
        // Appended on each call with the same address, which lets a later server find what an
        // earlier one stored.
        extra.insert(extra.end(), {"--store", fresh->address()});
        return std::make_unique<ServerProcess>(extra);
    }
    static const std::vector<MadeRun>& runs() {
        // Made once, on the first call, and shared by the tests. The kill test takes runs 0 to
        // 119, one for each submission, so fewer than 120 would put it out of range. Should
        // several threads call first, one makes the runs and the others wait.
        static const std::vector<MadeRun> made = makeRuns(120, 7);
        return made;
    }
    std::unique_ptr<FreshStore> fresh;
};

TEST_P(ServerProcessTest, ScoresRunsByPlayingThemAgainAndRanksThePlayers) {
    auto server = start();
    auto client = server->client();
    std::map<int, int> bestOf;
    for (int i = 0; i < 8; ++i) {
        const MadeRun& run = runs()[static_cast<std::size_t>(i)];
        // Player i % 4 sends runs i and i + 4, so each of the four has a first run and a second
        // that may or may not be better.
        const Answer answer = post(*client, "/v1/runs", runBody(i % 4, run.replay));
        ASSERT_EQ(answer.status, 200) << answer.body.dump();
        // runBody is handed the replay and no score, so the number in the answer is the server's
        // own result.
        EXPECT_EQ(answer.body["score"], run.score);
        EXPECT_EQ(answer.body["level"], run.level);
        // The map gives 0 for a player not seen yet. The i < 4 is for a first run that scores 0,
        // which is a new best without being above 0.
        EXPECT_EQ(answer.body["newBest"], run.score > bestOf[i % 4] || i < 4);
        bestOf[i % 4] = std::max(bestOf[i % 4], run.score);
        EXPECT_EQ(answer.body["best"]["score"], bestOf[i % 4]);
    }
    const Answer top = get(*client, "/v1/top?n=10");
    ASSERT_EQ(top.status, 200);
    ASSERT_EQ(top.body["entries"].size(), 4u);
    std::vector<int> scores;
    for (const auto& [player, best] : bestOf) {
        scores.push_back(best);
    }
    // Sorting through reverse iterators puts the highest score first, as on the board. Only scores
    // are compared, so ties among players do not matter.
    std::sort(scores.rbegin(), scores.rend());
    for (std::size_t i = 0; i < scores.size(); ++i) {
        EXPECT_EQ(top.body["entries"][i]["score"], scores[i]);
        EXPECT_FALSE(top.body["entries"][i].contains("player")); // ids are never shown
    }
    const Answer me = post(*client, "/v1/me", json{{"player", playerId(2)}, {"radius", 1}});
    ASSERT_EQ(me.status, 200) << me.body.dump();
    EXPECT_EQ(me.body["best"]["score"], bestOf[2]);
    EXPECT_EQ(me.body["players"], 4);
    int yours = 0;
    for (const auto& entry : me.body["around"]) {
        // An entry without the "you" field counts as someone else's.
        yours += entry.value("you", false) ? 1 : 0;
    }
    EXPECT_EQ(yours, 1);
    // The player and at least one neighbour: at either end of the board radius 1 finds only one.
    EXPECT_GE(me.body["around"].size(), 2u);
    expectRefusal(post(*client, "/v1/me", json{{"player", playerId(99)}}), 404, "unknown-player");
}

TEST_P(ServerProcessTest, RefusesForgedAndMalformedSubmissionsEachWithItsReason) {
    // A limit low enough for the 70,000-byte body further down to go over it.
    auto server = start({"--max-body-bytes", "65536"});
    auto client = server->client();
    const Replay& genuine = runs()[0].replay;

    std::string damaged = genuine.encode();
    // One bit is flipped and the size stays, so the text is still good Base64 and the damage has
    // to be found in the replay itself. Hence 422, where "***" gets 400.
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 1);
    json body = runBody(1, genuine);
    body["replay"] = engine::Base64::encode(damaged);
    expectRefusal(post(*client, "/v1/runs", body), 422, "bad-replay");

    Replay otherVersion = genuine;
    otherVersion.version = "0.0.1";
    expectRefusal(post(*client, "/v1/runs", runBody(1, otherVersion)), 422, "wrong-version");

    Replay cutShort = genuine;
    // Halving the length and dropping the presses after it leaves a replay consistent in itself;
    // only playing it shows that the game is not over where it claims to end.
    cutShort.lengthTicks /= 2;
    cutShort.presses.erase(std::remove_if(cutShort.presses.begin(), cutShort.presses.end(),
                                          [&cutShort](const ReplayPress& press) {
                                              return press.tick > cutShort.lengthTicks;
                                          }),
                           cutShort.presses.end());
    expectRefusal(post(*client, "/v1/runs", runBody(1, cutShort)), 422, "runs-longer");

    // The three bytes are U+202E, the right-to-left override, which could turn round the text
    // shown after it.
    expectRefusal(post(*client, "/v1/runs", runBody(1, genuine, "bad\xE2\x80\xAEname")), 400,
                  "bad-name");
    expectRefusal(post(*client, "/v1/runs", runBody(1, genuine, std::string(17, 'x'))), 400,
                  "bad-name");
    body = runBody(1, genuine);
    body["player"] = "not-an-id";
    expectRefusal(post(*client, "/v1/runs", body), 400, "bad-player-id");
    body = runBody(1, genuine);
    body["replay"] = "***";
    expectRefusal(post(*client, "/v1/runs", body), 400, "bad-replay");
    expectRefusal(post(*client, "/v1/runs", std::string("{\"player\":")), 400, "bad-json");
    // The size is judged first: the same text is broken JSON too, yet the answer is too-large and
    // not bad-json.
    expectRefusal(post(*client, "/v1/runs", std::string(70'000, '[')), 413, "too-large");
    expectRefusal(get(*client, "/v1/top?n=1000"), 400, "bad-count");
    expectRefusal(get(*client, "/v1/nothing"), 404, "not-found");
    // None of it reached the board.
    EXPECT_EQ(get(*client, "/v1/top").body["entries"].size(), 0u);
}

// The second player has to send another run: runs()[0] belongs to player 5 by then and would be
// refused as a duplicate, which says nothing about the limit.
TEST_P(ServerProcessTest, LimitsHowOftenOnePlayerSubmits) {
    auto server = start({"--player-submits-per-minute", "1"});
    auto client = server->client();
    for (int i = 0; i < 3; ++i) { // the burst
        // A player may repeat their own run, so sending one replay over and over meets no refusal
        // but the limit's.
        ASSERT_EQ(post(*client, "/v1/runs", runBody(5, runs()[0].replay)).status, 200);
    }
    const Answer refused = post(*client, "/v1/runs", runBody(5, runs()[0].replay));
    expectRefusal(refused, 429, "rate-limited");
    EXPECT_GT(std::stoi(refused.raw.header("retry-after")), 0);
    // Another player is not held back.
    EXPECT_EQ(post(*client, "/v1/runs", runBody(6, runs()[1].replay)).status, 200);
}

TEST_P(ServerProcessTest, OneRunMakesOneEntryWhicheverIdsSendIt) {
    auto server = start();
    auto client = server->client();
    const Replay& run = runs()[2].replay;
    ASSERT_EQ(post(*client, "/v1/runs", runBody(1, run)).status, 200);
    expectRefusal(post(*client, "/v1/runs", runBody(2, run)), 409, "duplicate-run");
    // Moved in time, given another length or another starting best, it is still that run.
    Replay moved = run;
    // The encoded replay now differs from the first, so comparing bytes would let it through. The
    // refusal has to rest on what these edits leave alone, such as the presses.
    moved.startTime += 1e-6;
    moved.lengthTicks += 1'000'000;
    expectRefusal(post(*client, "/v1/runs", runBody(3, moved)), 409, "duplicate-run");
    const Answer again = post(*client, "/v1/runs", runBody(1, run));
    ASSERT_EQ(again.status, 200) << "its own player may send it again";
    EXPECT_EQ(again.body["newBest"], false);
    const Answer top = get(*client, "/v1/top?n=100");
    ASSERT_EQ(top.body["entries"].size(), 1u);
    // The refused sender has not become a player.
    expectRefusal(post(*client, "/v1/me", json{{"player", playerId(2)}}), 404, "unknown-player");
}

// Two players tied on one score are in the order they got there; the first one sending an equal
// run again neither replaces their best nor moves it behind the other.
TEST_P(ServerProcessTest, AnEqualRunLeavesTheBestWhereItWasAmongTies) {
    // Looks for the first two runs with the same score above 0; setting the pair ends both loops.
    std::optional<std::pair<std::size_t, std::size_t>> tied;
    for (std::size_t i = 0; i < runs().size() && !tied; ++i) {
        for (std::size_t j = i + 1; j < runs().size() && !tied; ++j) {
            if (runs()[i].score == runs()[j].score && runs()[i].score > 0) {
                tied = {i, j};
            }
        }
    }
    // Depends on the shared runs containing a tie, so a change to their number, seed or skill may
    // fail the test here.
    ASSERT_TRUE(tied);
    auto server = start();
    auto client = server->client();
    ASSERT_EQ(post(*client, "/v1/runs", runBody(1, runs()[tied->first].replay, "First")).status,
              200);
    ASSERT_EQ(post(*client, "/v1/runs", runBody(2, runs()[tied->second].replay, "Second")).status,
              200);
    // Sent after Second's run: if an equal score renewed the time of the best, First would drop
    // behind.
    const Answer again = post(*client, "/v1/runs", runBody(1, runs()[tied->first].replay, "First"));
    ASSERT_EQ(again.status, 200);
    EXPECT_EQ(again.body["newBest"], false);
    const Answer top = get(*client, "/v1/top");
    ASSERT_EQ(top.body["entries"].size(), 2u);
    EXPECT_EQ(top.body["entries"][0]["name"], "First");
    EXPECT_EQ(top.body["entries"][1]["name"], "Second");
    // Tied players share the rank, so only the order of the entries shows who was first.
    EXPECT_EQ(top.body["entries"][0]["rank"], 1);
    EXPECT_EQ(top.body["entries"][1]["rank"], 1);
}

TEST_P(ServerProcessTest, RunsTimedByAProgramStayOffTheBoard) {
    // The built-in player as it is: every color settled the same time before its landing.
    const std::vector<MadeRun> timed = makeRuns(6, 9, 0.97, 0.0);
    // Picked by score, the highest of the six, and not by length.
    const MadeRun& longest =
        *std::max_element(timed.begin(), timed.end(),
                          [](const MadeRun& a, const MadeRun& b) { return a.score < b.score; });
    // Every press doubled at its own microsecond.
    const MadeRun& pressed =
        *std::max_element(runs().begin(), runs().end(), [](const MadeRun& a, const MadeRun& b) {
            return a.replay.presses.size() < b.replay.presses.size();
        });
    Replay stacked = pressed.replay;
    // A separate vector, because appending to the presses while looping over them would invalidate
    // the loop's iterators.
    std::vector<ReplayPress> doubled;
    for (const ReplayPress& press : stacked.presses) {
        doubled.push_back(press);
        doubled.push_back(press);
    }
    stacked.presses = doubled;
    auto server = start();
    auto client = server->client();
    expectRefusal(post(*client, "/v1/runs", runBody(1, longest.replay)), 422, "machine-timing");
    expectRefusal(post(*client, "/v1/runs", runBody(2, stacked)), 422, "machine-timing");
    EXPECT_EQ(get(*client, "/v1/top").body["entries"].size(), 0u);
    // The same presses undoubled are accepted, which pins the refusal above on the doubling.
    EXPECT_EQ(post(*client, "/v1/runs", runBody(3, pressed.replay)).status, 200)
        << "the same run pressed once each time is a person's";
}

// Submissions from several threads while the server is killed: every one that was answered 200
// is on the board when a new server opens the same store.
TEST_P(ServerProcessTest, AServerKilledMidSubmissionLosesNoAcceptedScore) {
    // All senders share one address, and a 429 would count as a failure below, so the limit for an
    // address is raised out of the way.
    auto server = start({"--address-submits-per-minute", "100000"});
    std::mutex mutex;
    std::map<int, int> accepted; // player -> best accepted score
    std::atomic<int> answered{0};
    // Lets the main thread stop waiting when all senders have given up before 40 answers.
    std::atomic<int> finished{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
        senders.emplace_back([&, t] {
            auto client = server->client();
            // Each player a run of their own: one run makes one entry.
            for (int i = 0; i < 30; ++i) {
                // The ranges start at 100, 1100, 2100 and 3100 and are 30 long, so no player comes
                // up twice and each has exactly one score to find again.
                const int player = 100 + t * 1000 + i;
                const MadeRun& run = runs()[static_cast<std::size_t>(t * 30 + i)];
                const Answer answer = post(*client, "/v1/runs", runBody(player, run.replay));
                // A run cut off without an answer is not recorded: it may or may not have been
                // stored, and the test claims nothing about it.
                if (answer.status == 0) {
                    break; // the server is gone
                }
                if (answer.status != 200) {
                    // An ASSERT would return from the lambda and skip the count of finished
                    // senders, and the wait below might then never end.
                    ADD_FAILURE() << answer.body.dump();
                    break;
                }
                {
                    std::lock_guard lock(mutex);
                    accepted[player] = run.score;
                }
                // Counted only after the score is in the map, so 40 answered means at least 40
                // recorded.
                answered.fetch_add(1);
            }
            finished.fetch_add(1);
        });
    }
    while (answered.load() < 40 && finished.load() < 4) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // SIGKILL cannot be caught, so the server gets no chance to write out anything it still held
    // in memory.
    server->kill();
    for (std::thread& sender : senders) {
        // Once the senders are joined, the map can be read without the lock.
        sender.join();
    }
    ASSERT_GE(accepted.size(), 40u);
    auto again = start();
    auto client = again->client();
    for (const auto& [player, score] : accepted) {
        const Answer me = post(*client, "/v1/me", json{{"player", playerId(player)}});
        ASSERT_EQ(me.status, 200) << "player " << player << " lost";
        EXPECT_EQ(me.body["best"]["score"], score);
    }
}

TEST_P(ServerProcessTest, TwoServersOnOneDatabaseAgree) {
    auto first = start({"--address-submits-per-minute", "100000"});
    auto second = start({"--address-submits-per-minute", "100000"});
    auto one = first->client();
    auto two = second->client();
    for (int i = 0; i < 12; ++i) {
        // Runs i and i + 6 go to the same player and, both being even or both odd, to the same
        // server. Each server must therefore show three players who only ever wrote through the
        // other.
        auto& client = i % 2 == 0 ? one : two;
        ASSERT_EQ(post(*client, "/v1/runs", runBody(200 + i % 6, runs()[i].replay)).status, 200);
    }
    const Answer topOne = get(*one, "/v1/top?n=20");
    const Answer topTwo = get(*two, "/v1/top?n=20");
    ASSERT_EQ(topOne.status, 200);
    // The whole answers are compared, so order, names and ranks have to match as well as scores.
    EXPECT_EQ(topOne.body, topTwo.body);
    EXPECT_EQ(topOne.body["entries"].size(), 6u);
    for (int p = 200; p < 206; ++p) {
        const json asked = {{"player", playerId(p)}, {"radius", 2}};
        EXPECT_EQ(post(*one, "/v1/me", asked).body, post(*two, "/v1/me", asked).body);
    }
}

// The database going away and coming back: each request meanwhile is answered at once as the
// store's outage, which is logged and counted, and the server serves again when it is back.
class StoreOutageTest : public ServerProcessTest {};

TEST_P(StoreOutageTest, IsAnsweredLoggedAndCountedAndEndsWithTheOutage) {
    // A cluster of the test's own, to be stopped and started at will. Declared before the server,
    // it is still there when the server is shut down.
    PostgresCluster cluster;
    ServerProcess server({"--store", cluster.address()});
    auto client = server.client();
    // Shows that the server reached the database before the outage, so the refusals that follow
    // come from the stop.
    ASSERT_EQ(get(*client, "/v1/top").status, 200);
    cluster.stop();
    for (int i = 0; i < 3; ++i) {
        expectRefusal(get(*client, "/v1/top"), 503, "store-unavailable");
    }
    expectRefusal(post(*client, "/v1/runs", runBody(1, runs()[0].replay)), 503,
                  "store-unavailable");
    EXPECT_NE(server.errors().find("event=store-unavailable kind=store count=1 error="),
              std::string::npos)
        << server.errors();
    // Three board requests and one submission failed, which makes four; the metrics page itself
    // answers without the store.
    EXPECT_NE(client->get("/metrics").body.find("zundra_store_errors_total 4\n"),
              std::string::npos);
    cluster.start();
    EXPECT_EQ(get(*client, "/v1/top").status, 200);
    // The run refused during the outage is taken now, by the same server process, which was never
    // restarted.
    EXPECT_EQ(post(*client, "/v1/runs", runBody(1, runs()[0].replay)).status, 200);
    EXPECT_NE(server.errors().find("event=store-recovered kind=store count=1"), std::string::npos)
        << server.errors();
}

// Only PostgreSQL has a database server that can be stopped. The derived class exists so that this
// test can have its own list of stores.
INSTANTIATE_TEST_SUITE_P(Stores, StoreOutageTest, ::testing::Values(StoreKind::Postgres),
                         storeKindName);

INSTANTIATE_TEST_SUITE_P(Stores, ServerProcessTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeKindName);

} // namespace
