/*
 * Exercises the sink list of Log: delivery, logging from inside a sink, logging from several
 * threads, and removal while calls are under way. Sinks are shared by the whole process and the
 * lambdas here capture locals by reference, so each test removes its sink before those locals go
 * away.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

TEST(LogTest, SinksReceiveLevelTagAndLineUntilRemoved) {
    std::vector<std::string> lines;
    const auto id =
        Log::addSink([&lines](LogLevel level, std::string_view tag, std::string_view line) {
            // The views do not own their text, so the line is copied into a string to be checked
            // later.
            lines.push_back(std::string(Log::levelName(level)) + "|" + std::string(tag) + "|" +
                            std::string(line));
        });
    Log::info("main", "hello");
    Log::error("store", "bad value");
    Log::debug("kit", "kit: admob show gameover");
    Log::removeSink(id);
    Log::info("main", "not seen");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "info|main|hello");
    EXPECT_EQ(lines[1], "error|store|bad value");
    EXPECT_EQ(lines[2], "debug|kit|kit: admob show gameover");
}

TEST(LogTest, ASinkMayLogAndThreadsMayLogAtOnce) {
    // Atomic because the sink may run on several threads at once.
    std::atomic<int> seen{0};
    const auto id = Log::addSink([&seen](LogLevel, std::string_view tag, std::string_view) {
        if (tag == "outer") {
            // Calls this same sink again for "inner", which is counted before the outer call. A
            // plain mutex held while sinks run would deadlock here.
            Log::info("inner", "from a sink");
        }
        ++seen;
    });
    Log::info("outer", "x");
    EXPECT_EQ(seen.load(), 2);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i) {
                Log::debug("thread", "line");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    Log::removeSink(id);
    // Two from the nested call plus 4 threads of 100 lines each.
    EXPECT_EQ(seen.load(), 402);
}

TEST(LogTest, ARemovedSinkIsNeverCalledAgainEvenWithOtherThreadsLogging) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> loggers;
    for (int t = 0; t < 3; ++t) {
        loggers.emplace_back([&stop] {
            while (!stop) {
                Log::debug("kit", "kit: busy");
            }
        });
    }
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> calls{0};
        const auto id =
            Log::addSink([&calls](LogLevel, std::string_view, std::string_view) { ++calls; });
        std::this_thread::yield();
        // Must return only when no other thread is still inside the sink, or a late call would
        // touch a dead counter.
        Log::removeSink(id);
        const int seen = calls.load();
        std::this_thread::yield();
        ASSERT_EQ(calls.load(), seen); // `calls` dies with this round: nothing may touch it
    }
    stop = true;
    for (auto& logger : loggers) {
        logger.join();
    }
}

TEST(LogTest, ASinkMayRemoveItselfWhileRunning) {
    int calls = 0;
    // Declared before the sink and captured by reference, because addSink returns the id only
    // after the lambda exists.
    Log::SinkId id = 0;
    id = Log::addSink([&calls, &id](LogLevel, std::string_view, std::string_view) {
        ++calls;
        // Removal from inside the sink must not wait for the running call to finish, as that call
        // is this one.
        Log::removeSink(id);
    });
    Log::info("main", "once");
    Log::info("main", "not again");
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace engine
