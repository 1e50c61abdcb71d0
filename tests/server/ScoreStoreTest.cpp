// Both stores, through the one interface: best runs, shared ranks, the board's order, the
// entries around a player, one run making one entry, and many threads submitting at once.
#include "server/store/ScoreStore.h"

#include "BoardStores.h"
#include "gameplay/run/Replay.h"
#include "server/RunDigest.h"
#include "support/SqliteProbe.h"

#include <cstdio>
#include <thread>
#include <tuple>

namespace {

// Holds each kind of store to the same expectations through the one ScoreStore interface. For each
// test the fixture makes a fresh store and opens it; the tests then submit made-up runs and read
// back ranks, neighbours, days' boards and kept replays. A run's digest is made from its player
// and time, and its id from the digest, so the same player and time give the same run whatever the
// score. Tests that need distinct runs must therefore vary the time. Lookups go by the padded
// hash, which has to be built the same way in run() and hash().
class ScoreStoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        // FAIL and GTEST_SKIP both return from SetUp, so no store is made and the test's body does
        // not run.
        if (GetParam() == StoreKind::Postgres && !PostgresCluster::available()) {
            if (PostgresCluster::required()) {
                FAIL() << "PostgreSQL 15 is required here and not installed";
            }
            GTEST_SKIP() << "PostgreSQL 15 is not installed (scripts/setup installs it)";
        }
        fresh = std::make_unique<FreshStore>(GetParam());
        store = ScoreStore::open(fresh->address());
    }
    static VerifiedRun run(const std::string& player, int score, std::int64_t at) {
        VerifiedRun made;
        // Pads on the left to 64 characters: "p10" becomes 61 zeros and then p10. A player name
        // longer than 64 would make the subtraction wrap around.
        made.playerHash = std::string(64 - player.size(), '0') + player;
        made.name = "name " + player;
        made.score = score;
        made.level = score / 5;
        made.achievedAt = at;
        made.replay = "replay of " + player;
        // The score is left out, so run("a", 30, 100) built twice is one run sent twice, which the
        // duplicate tests rely on.
        made.digest = "run of " + player + " at " + std::to_string(at);
        made.runId = idOf(made.digest);
        return made;
    }
    // A run of a day's track, for that day's board.
    static VerifiedRun dayRun(std::int32_t day, const std::string& player, int score,
                              std::int64_t at) {
        VerifiedRun made = run(player, score, at);
        made.day = day;
        return made;
    }
    // Sixteen hex digits that stand for the digest (the server takes the digest's own).
    static std::string idOf(const std::string& digest) {
        std::uint64_t hash = 1469598103934665603ull;
        for (const char c : digest) {
            // The cast keeps a byte of 0x80 or more from being sign-extended and flipping all the
            // upper bits of the hash.
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        // Sixteen digits and the closing null; the zero padding in the format keeps small hashes
        // at the full sixteen.
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
        return text;
    }
    static std::string hexOf(const std::string& bytes) {
        std::string hex;
        for (const char c : bytes) {
            char pair[3];
            // Without the cast a negative char would be widened to ffffff80 and the like, and the
            // pair would be cut to "ff".
            std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(c));
            hex += pair;
        }
        return hex;
    }
    // Must pad exactly as run() does, or lookups would miss the players that were submitted.
    static std::string hash(const std::string& player) {
        return std::string(64 - player.size(), '0') + player;
    }
    // Declared before the store so that it is destroyed after it: the store is closed while what
    // it was opened on still exists.
    std::unique_ptr<FreshStore> fresh;
    std::unique_ptr<ScoreStore> store;
};

TEST_P(ScoreStoreTest, KeepsEachPlayersBestAndRanksEqualScoresTogether) {
    EXPECT_TRUE(store->submit(run("a", 30, 100)).newBest);
    EXPECT_TRUE(store->submit(run("b", 50, 200)).newBest);
    EXPECT_TRUE(store->submit(run("c", 30, 300)).newBest);
    EXPECT_TRUE(store->submit(run("d", 10, 400)).newBest);
    // A worse run changes only the name; a better one replaces the best with its replay.
    VerifiedRun worse = run("b", 20, 500);
    // The name follows the latest run even when the score does not, so one outcome shows both:
    // score 50 kept, name changed.
    worse.name = "renamed";
    const SubmitOutcome kept = store->submit(worse);
    EXPECT_FALSE(kept.newBest);
    EXPECT_EQ(kept.best.score, 50);
    EXPECT_EQ(kept.best.name, "renamed");
    EXPECT_EQ(store->replayOf(hash("b")), "replay of b");
    const SubmitOutcome raised = store->submit(run("d", 40, 600));
    EXPECT_TRUE(raised.newBest);
    // With 40, d passes a and c at 30 and has only b's 50 above.
    EXPECT_EQ(raised.best.rank, 2);

    const std::vector<BoardEntry> top = store->top(10);
    ASSERT_EQ(top.size(), 4u);
    // A rank is one more than the number of players with a higher score, so both players at 30
    // have two above them and share rank 3.
    const std::vector<std::pair<int, int>> expected = {{1, 50}, {2, 40}, {3, 30}, {3, 30}};
    for (std::size_t i = 0; i < top.size(); ++i) {
        EXPECT_EQ(top[i].rank, expected[i].first) << i;
        EXPECT_EQ(top[i].score, expected[i].second) << i;
    }
    EXPECT_EQ(top[2].name, "name a"); // first to reach 30 comes first
    EXPECT_EQ(store->top(2).size(), 2u);
    // The fourth line of the board, yet rank 3: the tie is broken for the order only, not for the
    // rank.
    EXPECT_EQ(store->best(hash("c"))->rank, 3);
    EXPECT_FALSE(store->best(hash("nobody")));
    EXPECT_EQ(store->playerCount(), 4);
}

TEST_P(ScoreStoreTest, AroundAPlayerAreTheirNeighboursInBoardOrder) {
    for (int i = 0; i < 20; ++i) {
        // Scores fall from 100 to 81 without ties, so player i has rank i + 1.
        store->submit(run("p" + std::to_string(i), 100 - i, i));
    }
    const std::vector<BoardEntry> around = store->around(hash("p10"), 3);
    ASSERT_EQ(around.size(), 7u);
    for (std::size_t i = 0; i < around.size(); ++i) {
        // p10 has rank 11, and three on each side make ranks 8 to 14, with the player in the
        // middle at index 3.
        EXPECT_EQ(around[i].rank, static_cast<int>(8 + i));
        EXPECT_EQ(around[i].you, i == 3);
    }
    // The missing side is not made up from the other: the first player and two below make three
    // entries, not five.
    EXPECT_EQ(store->around(hash("p0"), 2).size(), 3u); // nobody above the first
    EXPECT_EQ(store->around(hash("p19"), 2).size(), 3u);
    EXPECT_TRUE(store->around(hash("nobody"), 2).empty());
    const Standing standing = store->standing(hash("p10"), 3);
    ASSERT_TRUE(standing.best);
    EXPECT_EQ(standing.best->rank, 11);
    EXPECT_EQ(standing.best->score, 90);
    EXPECT_EQ(standing.players, 20);
    EXPECT_EQ(standing.around.size(), 7u);
    EXPECT_FALSE(store->standing(hash("nobody"), 3).best);
}

TEST_P(ScoreStoreTest, ARunOnePlayerSentIsRefusedWholeToAnother) {
    ASSERT_TRUE(store->submit(run("a", 30, 100)).newBest);
    VerifiedRun copy = run("b", 30, 200);
    // Only the digest is taken from a's run; the copy keeps b's own id and replay text. The
    // refusal therefore has to come from the digest.
    copy.digest = run("a", 30, 100).digest;
    const SubmitOutcome refused = store->submit(copy);
    EXPECT_TRUE(refused.duplicate);
    EXPECT_FALSE(refused.newBest);
    EXPECT_FALSE(store->best(hash("b")));
    // The refusal leaves no trace of b, neither an entry nor a count.
    EXPECT_EQ(store->playerCount(), 1);
    // Its sender may send it again, and the copier any run of their own.
    EXPECT_FALSE(store->submit(run("a", 30, 100)).duplicate);
    EXPECT_TRUE(store->submit(run("b", 20, 300)).newBest);
    // A run stays taken after its sender has bettered it.
    ASSERT_TRUE(store->submit(run("a", 40, 400)).newBest);
    // The best entry of a is now the run at 400, so digests must be remembered apart from the best
    // runs for this to be caught.
    EXPECT_TRUE(store->submit(copy).duplicate);
    // Still the 20 of b's own run; the copy's 30 would have raised it.
    EXPECT_EQ(store->best(hash("b"))->score, 20);
}

TEST_P(ScoreStoreTest, ManyThreadsSubmittingAtOnceLeaveConsistentCounts) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([this, t] {
            // A store of its own for each thread, so that the submissions meet in the database and
            // not behind one object's locks.
            auto own = ScoreStore::open(fresh->address()); // as another server process would
            for (int i = 0; i < 40; ++i) {
                // The times t * 1000 + i never repeat, so none of the 240 submissions is a
                // duplicate, while all six threads write to the same ten players.
                own->submit(run("q" + std::to_string(i % 10), t * 10 + i, t * 1000 + i));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(store->playerCount(), 10);
    const std::vector<BoardEntry> top = store->top(10);
    ASSERT_EQ(top.size(), 10u);
    for (std::size_t i = 0; i < top.size(); ++i) {
        // The ten bests are all different, so ranks run from 1 to 10 without a shared one.
        EXPECT_EQ(top[i].rank, static_cast<std::int64_t>(i + 1));
        // Player q9 has 5 * 10 + 39 = 89 and q0 has 5 * 10 + 30 = 80. A lost update would show as
        // a lower score here.
        EXPECT_EQ(top[i].score, 89 - static_cast<int>(i)); // each player's best: t 5, i 30..39
    }
}

// One entry per player per day: the best run of that day, ranked apart from the game's board and
// from every other day's.
TEST_P(ScoreStoreTest, EachDayHasItsBoardWithOneEntryPerPlayer) {
    constexpr std::int32_t kDay = 19'782;
    struct Submission {
        std::int32_t day;
        const char* player;
        int score;
        bool newDayBest;
    };
    // An equal score is no new best (c's second 5), and a's 3 on the next day is one, though lower
    // than the 20 of the day before.
    const Submission submissions[] = {
        {kDay, "a", 10, true}, {kDay, "a", 20, true},     {kDay, "a", 15, false},
        {kDay, "b", 20, true}, {kDay, "c", 5, true},      {kDay + 1, "a", 3, true},
        {kDay, "c", 5, false}, {kDay + 1, "d", 50, true},
    };
    std::int64_t at = 1000;
    for (const Submission& s : submissions) {
        // The time grows with each submission, which keeps the digests apart and settles ties: a's
        // 20 comes at 1001, b's at 1003.
        const SubmitOutcome outcome = store->submit(dayRun(s.day, s.player, s.score, at++));
        EXPECT_EQ(outcome.newDayBest, s.newDayBest) << s.player << " " << s.score;
        // The day's best is returned even when this run did not set it.
        ASSERT_TRUE(outcome.dayBest);
    }
    const std::vector<BoardEntry> day = store->dayTop(kDay, 10);
    ASSERT_EQ(day.size(), 3u);
    // Two share rank 1, so the next rank is 3 and not 2.
    const std::vector<std::tuple<std::string, int, int>> expected = {
        {"name a", 20, 1}, {"name b", 20, 1}, {"name c", 5, 3}};
    for (std::size_t i = 0; i < day.size(); ++i) {
        EXPECT_EQ(std::tie(day[i].name, day[i].score, day[i].rank), expected[i]) << i;
    }
    EXPECT_EQ(day[0].runId, idOf("run of a at 1001")) << "the entry's run is the day's best";
    EXPECT_EQ(store->dayPlayerCount(kDay), 3);
    EXPECT_EQ(store->dayBest(kDay, hash("c"))->rank, 3);
    EXPECT_FALSE(store->dayBest(kDay, hash("d")));
    EXPECT_EQ(store->dayTop(kDay + 1, 10).size(), 2u);
    EXPECT_TRUE(store->dayTop(kDay + 2, 10).empty());
    // The game's board keeps each player's best of all days.
    EXPECT_EQ(store->top(10).front().score, 50);
    // The 20 from the first day stands; the 3 of the day after does not replace it.
    EXPECT_EQ(store->best(hash("a"))->score, 20);
    // A run without a day enters no day's board.
    store->submit(run("e", 99, at++));
    EXPECT_EQ(store->dayPlayerCount(kDay), 3);
}

TEST_P(ScoreStoreTest, EveryRunTakenIsKeptUnderItsId) {
    const VerifiedRun first = run("a", 30, 100);
    VerifiedRun worse = run("a", 10, 200);
    // run() gives all runs of one player the same replay text, so without this the two kept
    // replays could not be told apart.
    worse.replay = "a worse replay of a";
    store->submit(first);
    store->submit(worse);
    EXPECT_EQ(store->keptReplay(first.runId), first.replay);
    EXPECT_EQ(store->keptReplay(worse.runId), worse.replay) << "a run is kept, best or not";
    EXPECT_EQ(store->top(1).front().runId, first.runId);
    VerifiedRun copy = run("b", 30, 300);
    copy.digest = first.digest;
    // An id of its own, so that the lookup below shows whether anything of the refused run was
    // kept.
    copy.runId = "0000000000000000";
    EXPECT_TRUE(store->submit(copy).duplicate);
    EXPECT_FALSE(store->keptReplay("0000000000000000"));
    EXPECT_FALSE(store->keptReplay("ffffffffffffffff"));
}

// A board written before runs were kept: its best runs get their ids and their replays are kept,
// once, when a server first opens it.
TEST_P(ScoreStoreTest, ABoardFromBeforeKeptRunsGivesItsBestsTheirIds) {
    // A replay that is really encoded, not a made-up text, because the id expected below is worked
    // out from these bytes.
    Replay replay;
    replay.version = ZUNDRA_VERSION;
    replay.generatorState = 0x123456789ABCull;
    replay.lengthTicks = 3'000'000;
    replay.presses = {{800'000, 2}, {1'600'000, 3}};
    const std::string bytes = replay.encode();
    store.reset();
    const FreshStore earlier(GetParam());
    // The tables have no column for a run's id or day. Only the type of the replay column differs
    // between the two databases.
    const std::string schema = "CREATE TABLE players (player_hash TEXT PRIMARY KEY, name TEXT NOT "
                               "NULL, score INTEGER NOT NULL, neg_score INTEGER NOT NULL, level "
                               "INTEGER NOT NULL, achieved_at BIGINT NOT NULL, replay " +
                               std::string(GetParam() == StoreKind::Sqlite ? "BLOB" : "BYTEA") +
                               " NOT NULL); CREATE TABLE score_counts (score INTEGER PRIMARY KEY, "
                               "players BIGINT NOT NULL);";
    // In column order: hash, name, score 12, its negative, level 2, achieved at 5. The replay
    // follows below, written as each database takes bytes.
    const std::string row = "INSERT INTO players VALUES ('" + hash("a") + "', 'Ann', 12, -12, 2, 5";
    if (GetParam() == StoreKind::Sqlite) {
        SqliteProbe file(earlier.address().substr(std::string("sqlite:").size()));
        ASSERT_EQ(file.exec(schema), 0);
        // The count of one player at score 12 has to agree with the one row in players.
        ASSERT_EQ(file.exec(row + ", x'" + hexOf(bytes) +
                            "'); INSERT INTO score_counts VALUES "
                            "(12, 1);"),
                  0);
    } else {
        pqxx::connection connection(earlier.address());
        pqxx::work txn(connection);
        txn.exec(schema);
        txn.exec(row + ", decode('" + hexOf(bytes) +
                 "', 'hex')); INSERT INTO score_counts "
                 "VALUES (12, 1);");
        // Without the commit the transaction is rolled back when it goes out of scope, and the
        // store would find no tables.
        txn.commit();
    }
    store = ScoreStore::open(earlier.address());
    // Worked out from the replay alone, as the old row holds nothing else that could name the run.
    const std::string id = RunDigest::idOfReplay(bytes);
    ASSERT_EQ(id.size(), 16u);
    ASSERT_EQ(store->top(1).size(), 1u);
    EXPECT_EQ(store->top(1).front().runId, id);
    EXPECT_EQ(store->keptReplay(id), bytes);
    // Opened again, nothing changes.
    store = ScoreStore::open(earlier.address());
    EXPECT_EQ(store->top(1).front().runId, id);
}

INSTANTIATE_TEST_SUITE_P(Stores, ScoreStoreTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeKindName);

} // namespace
