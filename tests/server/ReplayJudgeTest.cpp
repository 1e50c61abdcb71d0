// The judge's queue: runs are played on the judges' threads while callers go on, a full queue
// turns a run away at once with how long to wait, and work dropped on the way still answers; the
// judges on many threads at once give each run the verdict it gets played alone.
#include "server/ReplayJudge.h"

#include "ReplayMaker.h"
#include "server/WorkerPool.h"
#include "server/http/HttpReply.h"

#include <future>
#include <gtest/gtest.h>
#include <mutex>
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
    ReplayJudge judge(1800, 1);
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

TEST(ReplayJudgeTest, JudgesOnManyThreadsAtOnceAgreeWithOnePlayingAlone) {
    const std::vector<MadeRun> runs = makeRuns(6, 23);
    ASSERT_EQ(runs.size(), 6u);
    ReplayJudge judge(3600.0, 4);
    EXPECT_EQ(judge.threads(), 4);
    constexpr int kRounds = 8;
    std::mutex mutex;
    std::vector<std::pair<std::size_t, ReplayResult>> verdicts;
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            ASSERT_TRUE(judge.judge(runs[i].replay, [&, i](const ReplayResult& result, double) {
                const std::lock_guard lock(mutex);
                verdicts.emplace_back(i, result);
            }));
        }
    }
    ASSERT_TRUE(waitFor([&] {
        const std::lock_guard lock(mutex);
        return verdicts.size() == runs.size() * kRounds;
    }));
    for (const auto& [i, verdict] : verdicts) {
        ASSERT_TRUE(verdict.accepted) << verdict.refusal;
        EXPECT_EQ(verdict.score, runs[i].score) << "run " << i;
        const ReplayResult alone = ReplayJudge::verdictOn(runs[i].replay.encode(), 3600.0);
        EXPECT_EQ(verdict.recorded, alone.recorded) << "run " << i;
    }
    EXPECT_GE(ReplayJudge(3600.0, 0).threads(), 1) << "one a core";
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
