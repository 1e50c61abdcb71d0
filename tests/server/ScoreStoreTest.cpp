// Both stores, through the one interface: best runs, shared ranks, the board's order, the
// entries around a player, one run making one entry, and many threads submitting at once.
#include "server/store/ScoreStore.h"

#include "BoardStores.h"

#include <thread>

namespace {

class ScoreStoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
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
        return {std::string(64 - player.size(), '0') + player,
                "name " + player,
                score,
                score / 5,
                at,
                "replay of " + player,
                "run of " + player + " at " + std::to_string(at)};
    }
    static std::string hash(const std::string& player) {
        return std::string(64 - player.size(), '0') + player;
    }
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
    worse.name = "renamed";
    const SubmitOutcome kept = store->submit(worse);
    EXPECT_FALSE(kept.newBest);
    EXPECT_EQ(kept.best.score, 50);
    EXPECT_EQ(kept.best.name, "renamed");
    EXPECT_EQ(store->replayOf(hash("b")), "replay of b");
    const SubmitOutcome raised = store->submit(run("d", 40, 600));
    EXPECT_TRUE(raised.newBest);
    EXPECT_EQ(raised.best.rank, 2);

    const std::vector<BoardEntry> top = store->top(10);
    ASSERT_EQ(top.size(), 4u);
    const std::vector<std::pair<int, int>> expected = {{1, 50}, {2, 40}, {3, 30}, {3, 30}};
    for (std::size_t i = 0; i < top.size(); ++i) {
        EXPECT_EQ(top[i].rank, expected[i].first) << i;
        EXPECT_EQ(top[i].score, expected[i].second) << i;
    }
    EXPECT_EQ(top[2].name, "name a"); // first to reach 30 comes first
    EXPECT_EQ(store->top(2).size(), 2u);
    EXPECT_EQ(store->best(hash("c"))->rank, 3);
    EXPECT_FALSE(store->best(hash("nobody")));
    EXPECT_EQ(store->playerCount(), 4);
}

TEST_P(ScoreStoreTest, AroundAPlayerAreTheirNeighboursInBoardOrder) {
    for (int i = 0; i < 20; ++i) {
        store->submit(run("p" + std::to_string(i), 100 - i, i));
    }
    const std::vector<BoardEntry> around = store->around(hash("p10"), 3);
    ASSERT_EQ(around.size(), 7u);
    for (std::size_t i = 0; i < around.size(); ++i) {
        EXPECT_EQ(around[i].rank, static_cast<int>(8 + i));
        EXPECT_EQ(around[i].you, i == 3);
    }
    EXPECT_EQ(store->around(hash("p0"), 2).size(), 3u); // nobody above the first
    EXPECT_EQ(store->around(hash("p19"), 2).size(), 3u);
    EXPECT_TRUE(store->around(hash("nobody"), 2).empty());
}

TEST_P(ScoreStoreTest, ARunOnePlayerSentIsRefusedWholeToAnother) {
    ASSERT_TRUE(store->submit(run("a", 30, 100)).newBest);
    VerifiedRun copy = run("b", 30, 200);
    copy.digest = run("a", 30, 100).digest;
    const SubmitOutcome refused = store->submit(copy);
    EXPECT_TRUE(refused.duplicate);
    EXPECT_FALSE(refused.newBest);
    EXPECT_FALSE(store->best(hash("b")));
    EXPECT_EQ(store->playerCount(), 1);
    // Its sender may send it again, and the copier any run of their own.
    EXPECT_FALSE(store->submit(run("a", 30, 100)).duplicate);
    EXPECT_TRUE(store->submit(run("b", 20, 300)).newBest);
    // A run stays taken after its sender has bettered it.
    ASSERT_TRUE(store->submit(run("a", 40, 400)).newBest);
    EXPECT_TRUE(store->submit(copy).duplicate);
    EXPECT_EQ(store->best(hash("b"))->score, 20);
}

TEST_P(ScoreStoreTest, ManyThreadsSubmittingAtOnceLeaveConsistentCounts) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([this, t] {
            auto own = ScoreStore::open(fresh->address()); // as another server process would
            for (int i = 0; i < 40; ++i) {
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
        EXPECT_EQ(top[i].rank, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(top[i].score, 89 - static_cast<int>(i)); // each player's best: t 5, i 30..39
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ScoreStoreTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeKindName);

} // namespace
