// Whatever answers where the game expects its leaderboard, through the real game: a captive
// portal's login page, a proxy's empty success or a stranger's JSON is no answer for a waiting
// run, which stays in save.db for the next try; names on a board from a hostile server are shown
// cleaned, one row each and no wider than the board.
#ifdef ZUNDRA_EXE

#include "GameProcess.h"
#include "services/kit/OnlineLeaderboard.h"
#include "support/CannedHttpServer.h"

#include <gtest/gtest.h>

namespace {

const std::string kPlayer = "0123456789abcdef0123456789abcdef";
// The server's verdict on a run, as it answers one it takes.
const std::string kVerdict = R"({"score":12,"level":2,"end":"miss","seconds":9.5,"newBest":true,)"
                             R"("best":{"rank":4,"name":"Ann","score":12,"level":2,"at":1}})";

// A run waiting in the game's save.db, queued while no server answered.
void queueARun(GameProcess& game) {
    game.save();
    kit::LeaderboardClient::Settings settings;
    settings.server = "http://127.0.0.1:9";
    settings.playerName = "Ann";
    kit::OnlineLeaderboard board(settings, kit::HttpClient::create({}));
    board.submit(kPlayer, "a best run");
    ASSERT_EQ(board.waiting(), 1u);
}

void aimAt(const GameProcess& game, const CannedHttpServer& server) {
    std::ofstream(game.dir() / "kit.conf") << "leaderboard.server = " << server.address() << "\n";
}

struct AnswerCase {
    const char* name;
    CannedHttpServer::Answer answer;
    bool taken;
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.name;
}

class AnswerToARun : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerToARun, OnlyTheServersVerdictTakesItOutOfTheOutbox) {
    const AnswerCase& c = GetParam();
    GameProcess game;
    queueARun(game);
    engine::KeyValueStore::install(nullptr);
    CannedHttpServer server({{"POST /v1/runs", c.answer}});
    ASSERT_GT(server.port(), 0);
    aimAt(game, server);
    ASSERT_EQ(game.run({"--seconds", "3"}), 0) << game.file("log.txt");
    const std::vector<std::string> asked = server.requests();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "POST /v1/runs"), asked.end())
        << "the waiting run went out";
    EXPECT_EQ(game.save().getInteger("kit.outbox.count", -1), c.taken ? 0 : 1)
        << game.file("log.txt");
    engine::KeyValueStore::install(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerToARun,
    ::testing::Values(
        AnswerCase{"CaptivePortalsLoginPage",
                   {200, "text/html",
                    "<!doctype html><title>Free Wi-Fi</title><form>Sign in to go on</form>"},
                   false},
        AnswerCase{"NoContent", {204, "", ""}, false},
        AnswerCase{"EmptyObject", {200, "application/json", "{}"}, false},
        AnswerCase{"AScoreAlone", {200, "application/json", R"({"score":12})"}, false},
        AnswerCase{"TheServersVerdict", {200, "application/json", kVerdict}, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(HostileBoard, NamesAreShownCleanedOneRowEachAndNoWiderThanTheBoard) {
    const std::string wide(5000, 'W');
    CannedHttpServer server(
        {{"GET /v1/top",
          {200, "application/json",
           R"({"entries":[{"rank":1,"name":"Ann","score":90},)"
           R"({"rank":2,"name":"\u202eevil\u202c","score":80},)"
           R"({"rank":3,"name":"Bell\u0007\nNext","score":70},)"
           R"({"rank":4,"name":")" +
               wide +
               R"(","score":60},)"
               R"({"rank":5,"name":"zero\u200bwidth\u2060","score":50}]})"}},
         {"POST /v1/me",
          {404, "application/json", R"({"error":{"code":"unknown-player","message":"m"}})"}}});
    ASSERT_GT(server.port(), 0);
    GameProcess game;
    aimAt(game, server);
    // The ranking button, then the panel once the board has come: in a window (the offscreen
    // one of the tests' video driver), whose time is the wall clock's, so the server's answer
    // arrives within it, as it does for a player.
    std::ofstream(game.dir() / "input.txt")
        << "1.5 tap 320 180\n3.5 dump " << (game.dir() / "board.json").string() << "\n";
    const ProgramResult played =
        runProgram({ZUNDRA_EXE, "--data-dir", game.dir().string(), "--seconds", "4", "--input",
                    (game.dir() / "input.txt").string(), "--log"},
                   {game.dir() / "stdout.txt",
                    game.dir() / "log.txt",
                    false,
                    {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null"}});
    ASSERT_EQ(played.status, 0) << game.file("log.txt");
    const Json dump = game.dump("board.json");
    const auto cards =
        dump.find([](const Json& n) { return n["name"].text == "kit.leaderboard.card"; });
    ASSERT_EQ(cards.size(), 1u) << "the leaderboard panel is open";
    std::vector<std::string> rows;
    for (const Json* label : cards.front()->find([](const Json& n) {
             return n["kind"].text == "Label" && n["text"].text.find(".   ") != std::string::npos;
         })) {
        rows.push_back(label->operator[]("text").text);
        EXPECT_LE(label->operator[]("bbox")[2].number, 520.0) << label->operator[]("text").text;
    }
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "1.   Ann   90", "2.   evil   80", "3.   BellNext   70",
                        "4.   " + std::string(16, 'W') + "   60", "5.   zerowidth   50"}));
}

} // namespace

#endif
