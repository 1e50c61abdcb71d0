/*
 * Checks that work posted to MainThreadQueue runs in order on the thread that calls runPending,
 * and that nothing is lost or repeated when several threads post at once. The queue is a single
 * shared instance, so the fixture empties it around each test to keep leftover functions from
 * reaching later ones.
 */
#include "engine/base/MainThreadQueue.h"

#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <vector>

namespace engine {
namespace {

class MainThreadQueueTest : public ::testing::Test {
protected:
    void SetUp() override { MainThreadQueue::getInstance().clear(); }
    void TearDown() override { MainThreadQueue::getInstance().clear(); }
};

TEST_F(MainThreadQueueTest, RunsInPostingOrderAndLeavesLaterPostsForTheNextRun) {
    auto& queue = MainThreadQueue::getInstance();
    std::vector<int> order;
    queue.post([&] { order.push_back(1); });
    queue.post([&] {
        order.push_back(2);
        queue.post([&] { order.push_back(4); }); // posted while running: next time
    });
    queue.post([&] { order.push_back(3); });
    // The count covers only what was queued when the run began, so a function that posts again
    // cannot keep it going forever.
    EXPECT_EQ(queue.runPending(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(queue.runPending(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    queue.post({}); // an empty function is not queued
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(MainThreadQueueTest, ManyProducersEachKeepTheirOrderAndAllWorkRuns) {
    auto& queue = MainThreadQueue::getInstance();
    constexpr int kThreads = 6;
    constexpr int kPerThread = 2000;
    std::map<int, std::vector<int>> seen; // touched only on this thread, inside runPending
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&queue, &seen, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // The producer only hands the reference on; the map is touched when the function
                // runs, so it needs no lock.
                queue.post([&seen, t, i] { seen[t].push_back(i); });
            }
        });
    }
    std::size_t ran = 0;
    // Drain while the producers are still posting.
    while (ran < static_cast<std::size_t>(kThreads * kPerThread)) {
        ran += queue.runPending();
        std::this_thread::yield();
    }
    for (auto& producer : producers) {
        producer.join();
    }
    // Finds nothing if all went well; work queued twice would push the total past 12000.
    ran += queue.runPending();
    EXPECT_EQ(ran, static_cast<std::size_t>(kThreads * kPerThread));
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i) {
            ASSERT_EQ(seen[t][i], i) << "producer " << t;
        }
    }
}

} // namespace
} // namespace engine
