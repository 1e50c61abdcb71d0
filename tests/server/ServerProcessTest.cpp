// zundra-server as players meet it, on SQLite and on a real PostgreSQL: real runs submitted and
// scored by re-play, the board, the player's rank and neighbours, every refusal as one JSON
// error, a server killed mid-submission losing no accepted score, and two servers on one
// database agreeing.
#include "ServerProcess.h"

#include "BoardStores.h"
#include "ReplayMaker.h"
#include "engine/base/Base64.h"

#include <atomic>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace {

using nlohmann::json;

std::string playerId(int n) {
    char id[33];
    std::snprintf(id, sizeof id, "%08x%08x%08x%08x", 0x5eed0000u + static_cast<unsigned>(n),
                  0xabcdefu, 0x1234567u, static_cast<unsigned>(n) * 2654435761u);
    return id;
}

json runBody(int player, const Replay& replay, const std::string& name = "Player") {
    return {{"player", playerId(player)},
            {"name", name},
            {"replay", engine::Base64::encode(replay.encode())}};
}

struct Answer {
    int status = 0;
    json body;
};

Answer post(httplib::Client& client, const std::string& path, const std::string& body) {
    const auto response = client.Post(path.c_str(), body, "application/json");
    if (!response) {
        return {};
    }
    return {response->status, json::parse(response->body, nullptr, false)};
}

Answer post(httplib::Client& client, const std::string& path, const json& body) {
    return post(client, path, body.dump());
}

Answer get(httplib::Client& client, const std::string& path) {
    const auto response = client.Get(path.c_str());
    if (!response) {
        return {};
    }
    return {response->status, json::parse(response->body, nullptr, false)};
}

// Every refusal: the status, and one error object with its code and a message.
void expectRefusal(const Answer& answer, int status, const std::string& code) {
    EXPECT_EQ(answer.status, status) << answer.body.dump();
    ASSERT_TRUE(answer.body.is_object()) << code;
    EXPECT_EQ(answer.body["error"]["code"], code) << answer.body.dump();
    EXPECT_FALSE(answer.body["error"]["message"].get<std::string>().empty()) << code;
}

class ServerProcessTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        if (GetParam() == StoreKind::Postgres && !PostgresCluster::available()) {
            if (PostgresCluster::required()) {
                FAIL() << "PostgreSQL 15 is required here and not installed";
            }
            if (PostgresCluster::required()) {
                FAIL() << "PostgreSQL 15 is required here and not installed";
            }
            GTEST_SKIP() << "PostgreSQL 15 is not installed (scripts/setup installs it)";
        }
        fresh = std::make_unique<FreshStore>(GetParam());
    }
    std::unique_ptr<ServerProcess> start(std::vector<std::string> extra = {}) {
        extra.insert(extra.end(), {"--store", fresh->address()});
        return std::make_unique<ServerProcess>(extra);
    }
    static const std::vector<MadeRun>& runs() {
        static const std::vector<MadeRun> made = makeRuns(12, 7);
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
        const Answer answer = post(*client, "/v1/runs", runBody(i % 4, run.replay));
        ASSERT_EQ(answer.status, 200) << answer.body.dump();
        EXPECT_EQ(answer.body["score"], run.score);
        EXPECT_EQ(answer.body["level"], run.level);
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
        yours += entry.value("you", false) ? 1 : 0;
    }
    EXPECT_EQ(yours, 1);
    EXPECT_GE(me.body["around"].size(), 2u);
    expectRefusal(post(*client, "/v1/me", json{{"player", playerId(99)}}), 404, "unknown-player");
}

TEST_P(ServerProcessTest, RefusesForgedAndMalformedSubmissionsEachWithItsReason) {
    auto server = start({"--max-body-bytes", "65536"});
    auto client = server->client();
    const Replay& genuine = runs()[0].replay;

    std::string damaged = genuine.encode();
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 1);
    json body = runBody(1, genuine);
    body["replay"] = engine::Base64::encode(damaged);
    expectRefusal(post(*client, "/v1/runs", body), 422, "bad-replay");

    Replay otherVersion = genuine;
    otherVersion.version = "0.0.1";
    expectRefusal(post(*client, "/v1/runs", runBody(1, otherVersion)), 422, "wrong-version");

    Replay cutShort = genuine;
    cutShort.lengthTicks /= 2;
    cutShort.presses.erase(std::remove_if(cutShort.presses.begin(), cutShort.presses.end(),
                                          [&cutShort](const ReplayPress& press) {
                                              return press.tick > cutShort.lengthTicks;
                                          }),
                           cutShort.presses.end());
    expectRefusal(post(*client, "/v1/runs", runBody(1, cutShort)), 422, "runs-longer");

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
    expectRefusal(post(*client, "/v1/runs", std::string(70'000, '[')), 413, "too-large");
    expectRefusal(get(*client, "/v1/top?n=1000"), 400, "bad-count");
    expectRefusal(get(*client, "/v1/nothing"), 404, "not-found");
    // None of it reached the board.
    EXPECT_EQ(get(*client, "/v1/top").body["entries"].size(), 0u);
}

TEST_P(ServerProcessTest, LimitsHowOftenOnePlayerSubmits) {
    auto server = start({"--player-submits-per-minute", "1"});
    auto client = server->client();
    for (int i = 0; i < 3; ++i) { // the burst
        ASSERT_EQ(post(*client, "/v1/runs", runBody(5, runs()[0].replay)).status, 200);
    }
    const auto response =
        client->Post("/v1/runs", runBody(5, runs()[0].replay).dump(), "application/json");
    ASSERT_TRUE(response);
    expectRefusal({response->status, json::parse(response->body)}, 429, "rate-limited");
    EXPECT_GT(std::stoi(response->get_header_value("Retry-After")), 0);
    // Another player is not held back.
    EXPECT_EQ(post(*client, "/v1/runs", runBody(6, runs()[0].replay)).status, 200);
}

// Submissions from several threads while the server is killed: every one that was answered 200
// is on the board when a new server opens the same store.
TEST_P(ServerProcessTest, AServerKilledMidSubmissionLosesNoAcceptedScore) {
    auto server = start({"--address-submits-per-minute", "100000"});
    std::mutex mutex;
    std::map<int, int> accepted; // player -> best accepted score
    std::atomic<int> answered{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
        senders.emplace_back([&, t] {
            auto client = server->client();
            for (int i = 0; i < 200; ++i) {
                const int player = 100 + t * 1000 + i;
                const MadeRun& run = runs()[static_cast<std::size_t>(i) % runs().size()];
                const Answer answer = post(*client, "/v1/runs", runBody(player, run.replay));
                if (answer.status == 0) {
                    return; // the server is gone
                }
                ASSERT_EQ(answer.status, 200) << answer.body.dump();
                {
                    std::lock_guard lock(mutex);
                    accepted[player] = run.score;
                }
                answered.fetch_add(1);
            }
        });
    }
    while (answered.load() < 40) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    server->kill();
    for (std::thread& sender : senders) {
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
        auto& client = i % 2 == 0 ? one : two;
        ASSERT_EQ(post(*client, "/v1/runs", runBody(200 + i % 6, runs()[i].replay)).status, 200);
    }
    const Answer topOne = get(*one, "/v1/top?n=20");
    const Answer topTwo = get(*two, "/v1/top?n=20");
    ASSERT_EQ(topOne.status, 200);
    EXPECT_EQ(topOne.body, topTwo.body);
    EXPECT_EQ(topOne.body["entries"].size(), 6u);
    for (int p = 200; p < 206; ++p) {
        const json asked = {{"player", playerId(p)}, {"radius", 2}};
        EXPECT_EQ(post(*one, "/v1/me", asked).body, post(*two, "/v1/me", asked).body);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerProcessTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeKindName);

} // namespace
