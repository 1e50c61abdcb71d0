// The game's side of the online leaderboard against a scripted HTTP client: runs wait in save.db
// and are tried again after a doubling back-off, the server's refusal is final while a stranger's
// page is not, what waits survives the game ending, the outbox keeps the newest runs and repairs
// a damaged one, and the game never waits long on a server that hangs as it ends.
#include "services/kit/OnlineLeaderboard.h"

#include "engine/base/MainThreadQueue.h"
#include "engine/store/memory/KeyValueStore.h"
#include "support/LogCapture.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kPlayer = "0123456789abcdef0123456789abcdef";

// `retryAfter` is in seconds; 0 stands for an answer that asks for no wait.
kit::HttpResponse answer(int status, std::string body, double retryAfter = 0.0) {
    kit::HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    response.retryAfterSeconds = retryAfter;
    return response;
}

// A failed connection: only `failure` is set, so there is no status or body to judge.
kit::HttpResponse noAnswer() {
    kit::HttpResponse response;
    response.failure = "Could not connect to server";
    return response;
}

// The server's verdict on a run, as it answers one it takes.
const kit::HttpResponse kTaken =
    answer(200, R"({"score":12,"level":2,"end":"miss","seconds":9.5,"newBest":true,)"
                R"("best":{"rank":4,"name":"Ann","score":12,"level":2,"at":1}})");

// Answers the scripted responses in turn (the last one for ever after) and notes each request.
// With `hang`, a post blocks until cancel(), as a server that never answers would.
class ScriptedHttp final : public kit::HttpClient {
public:
    // State held in common by the test and the client. The board owns the client, so the record of
    // posts has to live outside it to be read after the board is gone. Requests run on the board's
    // own thread, hence the mutex.
    struct Shared {
        std::mutex mutex;
        std::vector<kit::HttpResponse> script;
        std::vector<std::pair<Clock::time_point, std::string>> posts;
        // GET answers by address; any other address is not reached.
        std::map<std::string, kit::HttpResponse> gets;
        std::vector<std::string> postUrls;
        bool hang = false;
        bool cancelled = false;
        std::condition_variable cancel;
    };

    explicit ScriptedHttp(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    // An address missing from the map gives a failed connection, so a request sent to a wrong
    // address shows up in the test as a missing answer.
    kit::HttpResponse get(const std::string& url) override {
        std::lock_guard lock(shared_->mutex);
        const auto found = shared_->gets.find(url);
        return found == shared_->gets.end() ? noAnswer() : found->second;
    }
    kit::HttpResponse postJson(const std::string& url, const std::string& body) override {
        std::unique_lock lock(shared_->mutex);
        // Noted before the hang, so a test can see that a post has begun while it is still
        // blocked.
        shared_->posts.emplace_back(Clock::now(), body);
        shared_->postUrls.push_back(url);
        if (shared_->hang) {
            // Waiting gives the mutex up, which lets the test count posts and cancel() get in. The
            // flag is tested as well as the signal, so a cancel that comes before the wait is not
            // lost.
            shared_->cancel.wait(lock, [this] { return shared_->cancelled; });
            return noAnswer();
        }
        // The post just noted makes the first size at least 1. With a script of four, the first
        // post takes index 0, the fourth index 3, and so does each one after it. The script must
        // not be empty: 0 - 1 would wrap round to a huge index.
        const std::size_t at = std::min(shared_->posts.size(), shared_->script.size()) - 1;
        return shared_->script[at];
    }
    void cancel() override {
        std::lock_guard lock(shared_->mutex);
        // The flag stays set, so a post that would hang after the cancel returns at once.
        shared_->cancelled = true;
        shared_->cancel.notify_all();
    }

private:
    std::shared_ptr<Shared> shared_;
};

// Puts boards together with a scripted client and an in-memory store. The store lasts for the
// whole test while boards come and go, which is how a test plays the game being ended and launched
// again.
class OnlineLeaderboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto fresh = std::make_unique<engine::memory::KeyValueStore>();
        store = fresh.get();
        engine::KeyValueStore::install(std::move(fresh));
    }
    void TearDown() override {
        // Work still queued may refer to the finished test's variables, so it is dropped and not
        // left for the next test.
        engine::MainThreadQueue::getInstance().clear();
        engine::KeyValueStore::install(nullptr);
    }

    std::unique_ptr<kit::OnlineLeaderboard> start(std::vector<kit::HttpResponse> script) {
        // Each board gets a fresh record, so posts are counted from zero again and `http` shows
        // the newest board's alone. A test that starts a second board must read the first one's
        // posts before that.
        http = std::make_shared<ScriptedHttp::Shared>();
        http->script = std::move(script);
        kit::LeaderboardClient::Settings settings;
        settings.server = "http://127.0.0.1:9";
        // Short times keep the tests quick: the wait between tries starts at 40 ms and doubles to
        // 80, 160 and so on, up to 1000.
        settings.firstRetry = 40ms;
        settings.maxRetry = 1000ms;
        settings.exitPatience = 200ms;
        return std::make_unique<kit::OnlineLeaderboard>(settings,
                                                        std::make_unique<ScriptedHttp>(http));
    }

    // Runs the frame thread's queue until `done` or a generous limit.
    static bool pumpUntil(const std::function<bool()>& done) {
        // 20 s is a stop for a stuck test, not an expected time; the loop ends as soon as `done`
        // holds.
        const auto limit = Clock::now() + 20s;
        while (!done() && Clock::now() < limit) {
            // Work posted for the frame thread runs here, on the test's own thread.
            engine::MainThreadQueue::getInstance().runPending();
            std::this_thread::sleep_for(2ms);
        }
        // Asked once more after the loop, so a condition met just at the limit still counts.
        return done();
    }

    std::size_t posts() const {
        // The board's thread may be adding a post at this moment.
        std::lock_guard lock(http->mutex);
        return http->posts.size();
    }

    engine::memory::KeyValueStore* store = nullptr;
    std::shared_ptr<ScriptedHttp::Shared> http;
};

TEST_F(OnlineLeaderboardTest, ARunIsTriedAgainAfterADoublingBackOffUntilTheServerTakesIt) {
    LogCapture log;
    auto board =
        start({noAnswer(), answer(503, R"({"error":{"code":"busy","message":"m"}})"),
               answer(429, R"({"error":{"code":"rate-limited","message":"m"}})", 0.3), kTaken});
    board->submit(kPlayer, "replay bytes");
    EXPECT_EQ(store->getInteger("kit.outbox.count", -1), 1) << "kept before it is sent";
    ASSERT_TRUE(pumpUntil([&] { return board->waiting() == 0; }));
    board.reset();

    ASSERT_EQ(http->posts.size(), 4u);
    // Time from one post to the next, so `i` starts at 1. Only lower bounds are checked, since a
    // busy machine can make a wait longer. Doubling alone would make the third wait 160 ms, so 300
    // shows that the server's 0.3 s was used.
    const auto gap = [this](std::size_t i) {
        return http->posts[i].first - http->posts[i - 1].first;
    };
    EXPECT_GE(gap(1), 40ms);
    EXPECT_GE(gap(2), 80ms);
    EXPECT_GE(gap(3), 300ms) << "Retry-After is longer than the back-off";
    const nlohmann::json body = nlohmann::json::parse(http->posts[0].second);
    EXPECT_EQ(body["player"], kPlayer);
    // The replay travels as base64, since JSON text cannot carry arbitrary bytes.
    EXPECT_EQ(body["replay"], "cmVwbGF5IGJ5dGVz");
    // rfind with position 0 looks at the start of the text alone, which makes this a test for a
    // prefix.
    EXPECT_EQ(body["name"].get<std::string>().rfind("Player-", 0), 0u);
    EXPECT_EQ(store->getInteger("kit.outbox.count", -1), 0);
    EXPECT_EQ(log.countContaining("did not take a run"), 1) << "said once, not at every try";
    EXPECT_EQ(log.countContaining("took a run: score 12"), 1);
    EXPECT_EQ(log.countContaining(kPlayer), 0) << "the id is a secret";
}

// A 2xx is an answer only with the server's verdict in it: a captive portal's login page, a
// proxy's empty success or a stranger's JSON leave the run waiting.
TEST_F(OnlineLeaderboardTest, OnlyTheServersVerdictOrOwnRefusalEndsTheWait) {
    struct Case {
        kit::HttpResponse first;
        bool final;
    };
    // A refusal is final here when a 4xx status comes with the server's own error object; the 404
    // page lacks the object. The 408 has it but reports a timeout, which a later try can get over.
    // Among the 2xx answers with JSON, one is empty, one lacks the end and the best, one has
    // `fell` as its end and one a score of -1, and each leaves the run waiting.
    const std::vector<Case> cases = {
        {answer(422, R"({"error":{"code":"wrong-version","message":"another version"}})"), true},
        {answer(400, R"({"error":{"code":"bad-name","message":"no"}})"), true},
        {answer(404, "<html>not here</html>"), false},
        {answer(408, R"({"error":{"code":"timeout","message":"slow"}})"), false},
        {answer(502, "bad gateway"), false},
        {answer(200, "<html><body>Sign in to use this network</body></html>"), false},
        {answer(204, ""), false},
        {answer(200, "{}"), false},
        {answer(200, R"({"score":12,"level":2})"), false},
        {answer(200,
                R"({"score":12,"level":2,"end":"fell","best":{"rank":1,"name":"A","score":12}})"),
         false},
        {answer(201,
                R"({"score":-1,"level":2,"end":"miss","best":{"rank":1,"name":"A","score":1}})"),
         false},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // The second answer takes the run, so the wait ends in every case and the number of posts
        // tells the outcomes apart: 1 when the first answer was final, 2 when the run was tried
        // again.
        auto board = start({c.first, kTaken});
        board->submit(kPlayer, "replay");
        ASSERT_TRUE(pumpUntil([&] { return board->waiting() == 0; })) << c.first.status;
        board.reset();
        EXPECT_EQ(http->posts.size(), c.final ? 1u : 2u) << c.first.status << c.first.body;
        EXPECT_EQ(log.countContaining("refused a run"), c.final ? 1 : 0) << c.first.status;
    }
    EXPECT_EQ(store->getInteger("kit.outbox.count", -1), 0);
}

TEST_F(OnlineLeaderboardTest, WaitingRunsOutliveTheGameAndGoOutAtTheNextLaunch) {
    auto board = start({noAnswer()});
    board->submit(kPlayer, "first best");
    board->submit(kPlayer, "second best");
    // Both runs are saved by now, so it does not matter how far the sending has come when the
    // board goes; one post shows that it had begun.
    ASSERT_TRUE(pumpUntil([&] { return posts() >= 1; }));
    board.reset();
    EXPECT_EQ(store->getInteger("kit.outbox.count", -1), 2);

    // The new board works on the same store and sends what it finds there, with no submit call.
    // The script's single answer serves both posts.
    board = start({kTaken});
    ASSERT_TRUE(pumpUntil([&] { return board->waiting() == 0; }));
    board.reset();
    ASSERT_EQ(http->posts.size(), 2u);
    // The order of submission survives the restart: the oldest run goes out first.
    EXPECT_EQ(nlohmann::json::parse(http->posts[0].second)["replay"], "Zmlyc3QgYmVzdA==");
    EXPECT_EQ(nlohmann::json::parse(http->posts[1].second)["replay"], "c2Vjb25kIGJlc3Q=");
    EXPECT_EQ(store->getInteger("kit.outbox.count", -1), 0);
}

TEST_F(OnlineLeaderboardTest, TheGameEndsOnTimeWhileTheServerHangs) {
    auto board = start({kTaken});
    {
        // Set after start(), which makes the shared state, and before the submit, so the very
        // first post blocks. The lock is needed because the board already has the client.
        std::lock_guard lock(http->mutex);
        http->hang = true;
    }
    board->submit(kPlayer, "replay");
    ASSERT_TRUE(pumpUntil([&] { return posts() == 1; }));
    const auto before = Clock::now();
    // The blocked post returns only through cancel(), so ending the board has to reach that call
    // and not wait for an answer.
    board.reset();
    // The exit patience is 200 ms; far less than the seconds a hung exchange could take.
    EXPECT_LT(Clock::now() - before, 5s);
    EXPECT_EQ(store->getInteger("kit.outbox.count", -1), 1) << "still waits for the next launch";
}

TEST_F(OnlineLeaderboardTest, TheOutboxKeepsTheNewestRunsAndRepairsADamagedOne) {
    // Starts from a count of 0 and adds 20 runs numbered 0 to 19. The outbox holds 16, so the four
    // oldest are pushed out and run 4 is then at the front. Text that is no run gets serial 0 and
    // is not kept.
    const auto fill = [this] {
        store->setInteger("kit.outbox.count", 0);
        kit::SubmissionOutbox outbox;
        std::vector<std::uint64_t> pushedOut;
        for (int i = 0; i < 20; ++i) {
            outbox.add(R"({"player":"p","name":"n","replay":")" + std::to_string(i) + "\"}",
                       pushedOut);
        }
        EXPECT_EQ(pushedOut.size(), 4u);
        EXPECT_EQ(outbox.add("not a run", pushedOut).serial, 0u);
        return outbox;
    };
    {
        kit::SubmissionOutbox outbox = fill();
        ASSERT_EQ(outbox.entries().size(), kit::SubmissionOutbox::kMaxWaiting);
        // The quotes are part of the search, so run 14 cannot pass for run 4.
        EXPECT_NE(outbox.entries().front().body.find("\"4\""), std::string::npos);
        // Slots 0 to 15 hold runs 4 to 19, so index 3 is run 7. Removing it moves the later ones
        // down by one: run 8 takes slot 3, and slot 15 falls free.
        outbox.remove(outbox.entries()[3].serial);
        EXPECT_EQ(store->getInteger("kit.outbox.count", -1), 15);
        EXPECT_NE(store->getString("kit.outbox.3", "").find("\"8\""), std::string::npos);
        EXPECT_EQ(store->getString("kit.outbox.15", "?"), "") << "no longer counted: emptied";
    }
    struct Damage {
        std::function<void()> apply;
        std::size_t kept;
    };
    // A count out of range costs the whole outbox, even though its 16 slots are intact, while one
    // bad slot costs just that run: 16 - 1 = 15.
    const std::vector<Damage> damages = {
        {[this] { store->setInteger("kit.outbox.count", 5000); }, 0},
        {[this] { store->setInteger("kit.outbox.count", -1); }, 0},
        {[this] { store->setString("kit.outbox.3", "{\"player\":1}"); }, 15},
        {[this] { store->setString("kit.outbox.0", std::string(400 * 1024, 'x')); }, 15},
    };
    for (const Damage& damage : damages) {
        fill();
        damage.apply();
        LogCapture log;
        kit::SubmissionOutbox outbox;
        EXPECT_EQ(outbox.entries().size(), damage.kept);
        EXPECT_EQ(log.countContaining("outbox was damaged"), 1);
        EXPECT_EQ(store->getInteger("kit.outbox.count", -1), static_cast<int>(damage.kept));
        LogCapture again;
        kit::SubmissionOutbox repaired;
        EXPECT_TRUE(again.lines().empty()) << "saved back repaired";
    }
}

TEST_F(OnlineLeaderboardTest, TheBoardIsReadFromTheServersAnswersOnly) {
    // The second row has no level or time and is still taken; the third has text for its rank and
    // is dropped, so two are left.
    const kit::HttpResponse top =
        answer(200, R"({"entries":[{"rank":1,"name":"Ann","score":90,"level":18,"at":1},
                            {"rank":2,"name":"Bo","score":41},{"rank":"x"}]})");
    const kit::HttpResponse me =
        answer(200, R"({"best":{"rank":2,"name":"Bo","score":41},"players":7,"around":[]})");
    const std::optional<protocol::Board> board =
        protocol::boardIn(top.status, top.body, me.status, me.body);
    ASSERT_TRUE(board);
    ASSERT_EQ(board->top.size(), 2u);
    EXPECT_EQ(board->top[0].name, "Ann");
    EXPECT_FALSE(board->top[0].you);
    EXPECT_TRUE(board->top[1].you);
    EXPECT_EQ(board->players, 7);
    ASSERT_TRUE(board->own);
    EXPECT_EQ(board->own->rank, 2);

    // A player the server does not know yet gets the board without a row of their own, not a
    // failure.
    const auto unknown = answer(404, R"({"error":{"code":"unknown-player","message":"m"}})");
    const std::optional<protocol::Board> newcomer =
        protocol::boardIn(top.status, top.body, unknown.status, unknown.body);
    ASSERT_TRUE(newcomer);
    EXPECT_FALSE(newcomer->own);
    // Without a usable top list there is no board, although the answer about the player is good in
    // each pass. The list fails by no reply, by status, by an array in place of an object, and by
    // entries that are a number.
    for (const kit::HttpResponse& bad :
         {noAnswer(), answer(503, "{}"), answer(200, "[]"), answer(200, "{\"entries\":3}")}) {
        EXPECT_FALSE(protocol::boardIn(bad.status, bad.body, me.status, me.body))
            << bad.status << bad.body;
    }
}

// What a server names its players is outside input: shown as the rule for names allows, never
// as a line break, text turned around or something unseen, and never wider than a row.
TEST_F(OnlineLeaderboardTest, NamesFromTheServerAreCleanedBeforeTheyAreShown) {
    struct Case {
        std::string sent;
        std::string shown;
    };
    // The escapes stand in raw strings, so they reach the JSON parser as written and become hidden
    // characters only there. The cut to length counts characters, not bytes: é takes two bytes in
    // UTF-8. A name with nothing left is shown as `?`, so its row is not blank.
    const std::vector<Case> cases = {
        {"Ann", "Ann"},
        {"Zoë Ω ж", "Zoë Ω ж"},
        {R"(Bell\u0007Line\nBreak\r\u001b\u007f\u061c)", "BellLineBreak"},
        {R"(\u202eevil\u202c\u2066x\u2069\u200f)", "evilx"},
        {R"(zero\u200bwidth\u2060\ufeff\u00ad)", "zerowidth"},
        {R"(\u0085next\u2028line\u2029)", "nextline"},
        {std::string(5000, 'W'), std::string(protocol::kNameCharacters, 'W')},
        {"ééééééééééééééééé", "éééééééééééééééé"},
        {R"(\u202e)", "?"},
    };
    for (const Case& c : cases) {
        const std::string top = R"({"entries":[{"rank":1,"name":")" + c.sent + R"(","score":9}]})";
        // The player's own answer is an empty 404 here, and a board still comes back from the top
        // list alone.
        const std::optional<protocol::Board> board = protocol::boardIn(200, top, 404, "");
        ASSERT_TRUE(board) << c.sent.substr(0, 40);
        ASSERT_EQ(board->top.size(), 1u);
        EXPECT_EQ(board->top[0].name, c.shown) << c.sent.substr(0, 40);
    }
    // Bytes that are no UTF-8 (a server that does not speak JSON's text) never reach a label.
    EXPECT_EQ(protocol::shownText("a\xff\xc0\x80"
                                  "b\xed\xa0\x80"
                                  "c\xf4\x90\x80\x80"
                                  "d",
                                  16),
              "abcd");
    // The line break inside the message is dropped, so code and message make a single line.
    EXPECT_EQ(protocol::refusalIn(R"({"error":{"code":"bad-name","message":"no\nsecond line"}})"),
              "bad-name: nosecond line");
}

// A day's board and a kept run's replay, each at its own address; a run id that is none is not
// asked for at all.
TEST_F(OnlineLeaderboardTest, TheDaysBoardAndAKeptRunAreAskedForAtTheirAddresses) {
    // This scripted answer serves the post that asks for the player's own place; the top list
    // comes by GET from the map below.
    auto board = start({answer(200, R"({"best":{"rank":3,"name":"Me","score":9},"players":4})")});
    {
        std::lock_guard lock(http->mutex);
        http->gets["http://127.0.0.1:9/v1/daily/2024-02-29/top?n=10"] = answer(
            200, R"({"entries":[{"rank":1,"name":"Ann","score":41,"run":"0123456789abcdef"}]})");
        // The length of 12 takes in the literal's closing zero byte (4 + 1 + 6 + 1), so the replay
        // must come through whole, with the zero at its end.
        http->gets["http://127.0.0.1:9/v1/runs/0123456789abcdef/replay"] =
            answer(200, std::string("ZRPL\x02 bytes", 12));
    }
    std::optional<protocol::Board> day;
    bool dayAnswered = false;
    // Days are counted from 1970-01-01: 2024-01-01 is day 19723, and 59 days on, day 19782 is
    // 2024-02-29, the date in both addresses.
    board->fetchDayBoard(19'782, kPlayer, [&](std::optional<protocol::Board> answered) {
        day = std::move(answered);
        dayAnswered = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return dayAnswered; }));
    ASSERT_TRUE(day);
    ASSERT_EQ(day->top.size(), 1u);
    EXPECT_EQ(day->top[0].run, "0123456789abcdef");
    EXPECT_EQ(day->own->rank, 3);
    EXPECT_EQ(day->players, 4);
    EXPECT_EQ(http->postUrls,
              std::vector<std::string>{"http://127.0.0.1:9/v1/daily/2024-02-29/me"});

    struct Case {
        std::string run;
        std::optional<std::string> replay;
    };
    for (const Case& c : {Case{"0123456789abcdef", std::string("ZRPL\x02 bytes", 12)},
                          Case{"fedcba9876543210", std::nullopt}, // not kept: no answer
                          Case{"../../v1/health?", std::nullopt}}) {
        // Starts with a value, so an empty result must have come from the callback. The callback
        // is expected even when the id is not asked for, or a caller would wait for ever.
        std::optional<std::string> replay = "unset";
        bool answered = false;
        board->fetchReplay(c.run, [&](std::optional<std::string> got) {
            replay = std::move(got);
            answered = true;
        });
        ASSERT_TRUE(pumpUntil([&] { return answered; })) << c.run;
        EXPECT_EQ(replay, c.replay) << c.run;
    }
}

} // namespace
