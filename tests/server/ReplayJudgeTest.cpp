// The judge's queue: runs are played on the judge's thread while callers go on, a full queue
// turns a run away at once with how long to wait, and work dropped on the way still answers.
#include "server/ReplayJudge.h"

#include "ReplayMaker.h"
#include "server/WorkerPool.h"
#include "server/http/HttpReply.h"

#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

HttpResponse statusOnly(int status) {
    HttpResponse response;
    response.status = status;
    return response;
}

bool waitFor(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + 30s;
    while (!done() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

TEST(ReplayJudgeTest, AFullQueueTurnsARunAwayAtOnceWithAWaitOfWholeSeconds) {
    const MadeRun run = makeRuns(1, 5)[0];
    ReplayJudge judge(ZUNDRA_ASSET_DIR, 1800, 1);
    std::promise<void> release;
    const std::shared_future<void> gate = release.get_future().share();
    std::atomic<int> judged{0};
    std::atomic<int> scoredAlike{0};
    const auto verdict = [&](const ReplayResult& result, double) {
        gate.wait(); // the judge's one thread is held here until the queue is full
        scoredAlike += result.accepted && result.score == run.score ? 1 : 0;
        ++judged;
    };
    ASSERT_TRUE(judge.judge(run.replay, verdict));
    ASSERT_TRUE(waitFor([&] { return judge.waiting() == 0; }));
    for (std::size_t i = 0; i < ReplayJudge::kMaxWaiting; ++i) {
        ASSERT_TRUE(judge.judge(run.replay, verdict)) << i;
    }
    EXPECT_FALSE(judge.judge(run.replay, verdict));
    EXPECT_GE(judge.secondsToDrain(), 1);
    release.set_value();
    EXPECT_TRUE(waitFor([&] { return judged == ReplayJudge::kMaxWaiting + 1; }));
    EXPECT_EQ(scoredAlike, judged);
    EXPECT_TRUE(judge.judge(run.replay, [](const ReplayResult&, double) {}));
}

TEST(WorkerPoolTest, JobsDroppedAtTheEndStillAnswerWithTheFallback) {
    std::promise<void> release;
    std::atomic<int> answered{0};
    std::atomic<int> fallbacks{0};
    std::thread releaser;
    {
        WorkerPool pool(1, 2);
        ASSERT_TRUE(pool.tryPost([gate = release.get_future().share()] { gate.wait(); }));
        ASSERT_TRUE(waitFor([&] { return pool.waiting() == 0; }));
        for (int i = 0; i < 2; ++i) {
            HttpReply reply(
                [&](HttpResponse response) {
                    ++answered;
                    fallbacks += response.status == 503 ? 1 : 0;
                },
                statusOnly(503));
            ASSERT_TRUE(pool.tryPost([reply] { reply(statusOnly(200)); }));
        }
        EXPECT_FALSE(pool.tryPost([] {}));
        // The job in hand finishes while the pool goes; the two waiting never run.
        releaser = std::thread([&release] {
            std::this_thread::sleep_for(10ms);
            release.set_value();
        });
    }
    releaser.join();
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(fallbacks, 2);
}

} // namespace
