// The bounds of the API, each held through the server at its edge: the longest run the operator
// allows, the names the board shows, the wait a refusal asks for, and how many entries a board
// request may ask for.
#include "BoardRequests.h"
#include "ReplayMaker.h"
#include "ServerProcess.h"

#include <algorithm>

namespace {

class ServerBoundsTest : public ::testing::Test {
protected:
    std::unique_ptr<ServerProcess> start(std::vector<std::string> extra = {}) {
        extra.insert(extra.end(), {"--store", "sqlite:" + folder.file("board.db")});
        return std::make_unique<ServerProcess>(extra);
    }
    // Real runs, shortest first.
    static const std::vector<MadeRun>& runs() {
        static const std::vector<MadeRun> made = [] {
            std::vector<MadeRun> sorted = makeRuns(12, 21);
            std::sort(sorted.begin(), sorted.end(), [](const MadeRun& a, const MadeRun& b) {
                return a.replay.lengthTicks < b.replay.lengthTicks;
            });
            return sorted;
        }();
        return made;
    }
    TempDir folder;
};

// The server's own limit, not the judge's default, decides: a run a second longer than it is
// refused unplayed, one within it is scored.
TEST_F(ServerBoundsTest, RunsLongerThanTheServersLimitAreRefused) {
    const Replay& longer = runs().back().replay;
    const Replay& shorter = runs().front().replay;
    ASSERT_GT(longer.lengthSeconds(), shorter.lengthSeconds() + 2) << "runs of unlike lengths";
    const double limit = std::floor(longer.lengthSeconds()) - 1;
    auto server = start({"--max-run-seconds", std::to_string(limit)});
    auto client = server->client();
    expectRefusal(post(*client, "/v1/runs", runBody(1, longer)), 422, "too-long");
    EXPECT_EQ(post(*client, "/v1/runs", runBody(2, shorter)).status, 200);
}

TEST_F(ServerBoundsTest, NamesWithLatin1ControlsSpacesOrSignsAreRefused) {
    auto server =
        start({"--player-submits-per-minute", "1000", "--address-submits-per-minute", "1000"});
    auto client = server->client();
    const struct {
        const char* name;
        int status;
    } cases[] = {
        {"a\xC2\x80"
         "b",
         400}, // the first C1 control
        {"a\xC2\x9F"
         "b",
         400}, // the last one
        {"a\xC2\xA0"
         "b",
         400}, // no-break space
        {"a\xC2\xAD"
         "b",
         400},              // soft hyphen
        {"a\xC2\xBF", 400}, // inverted question mark
        {"\xC3\x80"
         "ngel",
         200}, // the first Latin-1 letter
    };
    int player = 0;
    for (const auto& c : cases) {
        ++player;
        const Answer answer =
            post(*client, "/v1/runs", runBody(player, runs()[player].replay, c.name));
        EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body.dump();
        if (c.status == 400) {
            expectRefusal(answer, 400, "bad-name");
        }
    }
}

// A wait of a fraction of a second is asked for as one second: "0" would have the client try
// again at once, which is the flood the limit is there to stop.
TEST_F(ServerBoundsTest, RetryAfterRoundsAWaitUpToWholeSeconds) {
    // A hundred a minute: the next token comes in 0.6 s.
    auto server = start({"--player-submits-per-minute", "100", "--address-queries-per-minute",
                         "100", "--address-submits-per-minute", "1000"});
    auto client = server->client();
    Answer answer;
    for (int i = 0; i < 100 && answer.status != 429; ++i) {
        answer = get(*client, "/v1/top");
    }
    expectRefusal(answer, 429, "rate-limited");
    EXPECT_EQ(answer.raw.header("retry-after"), "1");
    answer = {};
    for (int i = 0; i < 30 && answer.status != 429; ++i) {
        answer = post(*client, "/v1/runs", runBody(7, runs()[0].replay));
    }
    expectRefusal(answer, 429, "rate-limited");
    EXPECT_EQ(answer.raw.header("retry-after"), "1");
}

TEST_F(ServerBoundsTest, BoardRequestsAskForOneToAHundredEntriesAndARadiusUpToTwentyFive) {
    auto server = start();
    auto client = server->client();
    ASSERT_EQ(post(*client, "/v1/runs", runBody(1, runs()[0].replay)).status, 200);
    for (const auto& [n, status] : std::vector<std::pair<std::string, int>>{{"0", 400},
                                                                            {"1", 200},
                                                                            {"100", 200},
                                                                            {"101", 400},
                                                                            {"-1", 400},
                                                                            {"1e1", 400},
                                                                            {"", 400},
                                                                            {"%31%30", 200}}) {
        const Answer answer = get(*client, "/v1/top?n=" + n);
        EXPECT_EQ(answer.status, status) << "n=" << n;
        if (status == 400) {
            expectRefusal(answer, 400, "bad-count");
        }
    }
    for (const auto& [radius, status] : std::vector<std::pair<json, int>>{
             {-1, 400}, {0, 200}, {25, 200}, {26, 400}, {2.5, 400}, {"3", 400}}) {
        const Answer answer =
            post(*client, "/v1/me", json{{"player", playerId(1)}, {"radius", radius}});
        EXPECT_EQ(answer.status, status) << "radius " << radius.dump();
        if (status == 400) {
            expectRefusal(answer, 400, "bad-radius");
        }
    }
}

} // namespace
