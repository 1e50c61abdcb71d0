// The game's leaderboard client against a real zundra-server on a free loopback port: runs wait
// in save.db while no server answers and go out once one does, the board the panel shows is the
// server's, and the whole game, set up by kit.conf, sends what waited but none of the built-in
// player's runs.
#include "GameBoardClient.h"
#include "ReplayMaker.h"
#include "ServerProcess.h"
#include "engine/base/Base64.h"
#include "engine/store/memory/KeyValueStore.h"
#include "services/GameProcess.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

const std::string kPlayer = "5eed5eed5eed5eed5eed5eed5eed5eed";

std::string address(int port) {
    return "http://127.0.0.1:" + std::to_string(port);
}

// A port nothing listens on: one a server had, and gave up.
int deadPort(const TempDir& dir) {
    ServerProcess gone({"--store", "sqlite:" + dir.file("gone.db")});
    const int port = gone.port();
    gone.kill();
    return port;
}

std::unique_ptr<kit::OnlineLeaderboard> client(int port) {
    return gameBoardClient(address(port));
}

std::optional<protocol::Board> fetchBoard(kit::OnlineLeaderboard& board) {
    return ::fetchBoard(board, kPlayer);
}

json post(const ServerProcess& server, const std::string& path, const json& body) {
    const HttpAnswer response = server.client()->post(path, body.dump());
    return response ? json::parse(response.body, nullptr, false) : json();
}

TEST(OnlineClientTest, RunsWaitWhileNoServerAnswersAndGoOutWhenOneDoes) {
    const std::vector<MadeRun> runs = makeRuns(2, 11);
    const int best = std::max(runs[0].score, runs[1].score);
    TempDir dir;
    engine::KeyValueStore::install(std::make_unique<engine::memory::KeyValueStore>());
    const int nobody = deadPort(dir);
    {
        auto board = client(nobody);
        board->submit(kPlayer, runs[0].replay.encode());
        board->submit(kPlayer, runs[1].replay.encode());
        EXPECT_FALSE(fetchBoard(*board)) << "no server: the panel shows the offline board";
        EXPECT_EQ(board->waiting(), 2u);
    }
    EXPECT_EQ(engine::KeyValueStore::getInstance().getInteger("kit.outbox.count", -1), 2);

    ServerProcess server({"--store", "sqlite:" + dir.file("board.db")});
    auto board = client(server.port());
    ASSERT_TRUE(pumpUntil([&] { return board->waiting() == 0; }));
    const std::optional<protocol::Board> online = fetchBoard(*board);
    ASSERT_TRUE(online);
    ASSERT_TRUE(online->own);
    EXPECT_EQ(online->own->score, best) << "the score the server saw when it played the run";
    EXPECT_EQ(online->own->rank, 1);
    EXPECT_EQ(online->players, 1);
    ASSERT_EQ(online->top.size(), 1u);
    EXPECT_TRUE(online->top[0].you);
    EXPECT_EQ(online->top[0].name, "Tester");
    board.reset();
    EXPECT_EQ(engine::KeyValueStore::getInstance().getInteger("kit.outbox.count", -1), 0);
    engine::KeyValueStore::install(nullptr);
}

TEST(OnlineClientTest, PagesOfTheAllowedOriginAloneMayCallTheServer) {
    TempDir dir;
    const std::string allowed = "https://zundra.example:8443";
    ServerProcess server({"--store", "sqlite:" + dir.file("board.db"), "--allow-origin", allowed});
    auto client = server.client();
    const HttpAnswer preflight = client->request("OPTIONS", "/v1/runs", "", {{"Origin", allowed}});
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight.status, 204);
    EXPECT_EQ(preflight.header("access-control-allow-origin"), allowed);
    EXPECT_EQ(preflight.header("access-control-allow-headers"), "Content-Type");
    for (const std::string& origin : {allowed, std::string("https://other.example")}) {
        const HttpAnswer top = client->get("/v1/top", {{"Origin", origin}});
        ASSERT_TRUE(top);
        EXPECT_EQ(top.status, 200);
        EXPECT_EQ(top.header("access-control-allow-origin"), origin == allowed ? allowed : "")
            << origin;
    }
}

// A person's best run that waited in save.db goes out at the game's next launch to the server its
// kit.conf names; the built-in player's runs of that launch stay on the device.
TEST(OnlineClientTest, TheGameSendsWhatWaitedToItsKitConfServerButNoDemoRun) {
    const MadeRun waited = makeRuns(1, 11).front();
    ASSERT_GT(waited.score, 0);
    TempDir dir;
    GameProcess game;
    {
        game.save();
        auto board = client(deadPort(dir));
        board->submit(kPlayer, waited.replay.encode());
        ASSERT_EQ(board->waiting(), 1u);
    }
    engine::KeyValueStore::install(nullptr);

    ServerProcess server({"--store", "sqlite:" + dir.file("board.db")});
    std::ofstream(game.dir() / "kit.conf")
        << "leaderboard.server = " << address(server.port()) << "\nleaderboard.name = Ann\n";
    // A launch that ends before the answer leaves the run for the next one, as a loaded machine
    // may.
    json me;
    for (int launch = 0; launch < 3 && !me.contains("best"); ++launch) {
        ASSERT_EQ(game.run({"--seed", "3", "--autoplay=0.97", "--runs", "3"}), 0)
            << game.file("log.txt");
        me = post(server, "/v1/me", {{"player", kPlayer}});
    }
    ASSERT_TRUE(me.contains("best")) << me.dump();
    EXPECT_EQ(me["best"]["score"], waited.score);
    EXPECT_EQ(me["best"]["name"], "Tester") << "the name it was queued with";

    engine::KeyValueStore& saved = game.save();
    const std::string playerId = saved.getString("player.id", "");
    EXPECT_GT(saved.getInteger("dat2011", 0), 0)
        << "the built-in player's best stays on the device";
    EXPECT_EQ(saved.getInteger("kit.outbox.count", -1), 0) << "and is not queued";
    engine::KeyValueStore::install(nullptr);
    EXPECT_FALSE(post(server, "/v1/me", {{"player", playerId}}).contains("best"));
    const HttpAnswer top = server.client()->get("/v1/top?n=10");
    ASSERT_TRUE(top);
    EXPECT_EQ(json::parse(top.body)["entries"].size(), 1u) << top.body;
    for (const std::string& line : game.logLines()) {
        EXPECT_EQ(line.find(kPlayer), std::string::npos) << "the id is a secret: " << line;
        EXPECT_EQ(line.find(playerId), std::string::npos) << "the id is a secret: " << line;
    }
}

// The leaderboard panel's rows open their runs: the server's kept replay is fetched and watched
// in the game, and watching it sends nothing.
TEST(OnlineClientTest, ARunOfTheOnlineBoardIsWatchedFromThePanel) {
    const std::vector<MadeRun> runs = makeRuns(2, 11);
    TempDir dir;
    ServerProcess server({"--store", "sqlite:" + dir.file("board.db")});
    const std::vector<std::pair<std::string, const MadeRun*>> players = {{"Ann", &runs[0]},
                                                                         {"Bo", &runs[1]}};
    for (std::size_t i = 0; i < players.size(); ++i) {
        const json taken =
            post(server, "/v1/runs",
                 {{"player", std::string(31, '0') + std::to_string(i + 1)},
                  {"name", players[i].first},
                  {"replay", engine::Base64::encode(players[i].second->replay.encode())}});
        ASSERT_TRUE(taken.contains("run")) << taken.dump();
    }
    const auto& top = runs[0].score >= runs[1].score ? players[0] : players[1];
    GameProcess game;
    std::ofstream(game.dir() / "kit.conf")
        << "leaderboard.server = " << address(server.port()) << "\n";
    // The ranking button, then the board's first row, again and again until the board has come
    // (the network's time is the wall's, the headless game's runs far ahead of it).
    std::string script = "3 tap 320 180\n";
    for (int at = 5; at < 1100; at += 5) {
        script += std::to_string(at) + " tap 320 696\n";
    }
    script += "1150 dump " + (game.dir() / "after.json").string() + "\n";
    ASSERT_EQ(game.run({"--seed", "3", "--seconds", "1151"}, script), 0) << game.file("log.txt");
    const Json dump = game.dump("after.json");
    const auto line = dump.find([](const Json& node) { return node["name"].text == "game.mode"; });
    ASSERT_EQ(line.size(), 1u) << game.file("log.txt");
    EXPECT_EQ(line.front()->operator[]("text").text,
              "WATCHING " + top.first + "  " + std::to_string(top.second->score));
    EXPECT_EQ(json::parse(server.client()->get("/v1/top").body)["entries"].size(), 2u);
}

} // namespace
