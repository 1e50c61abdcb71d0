// ReplayJudge: the thread that plays submitted runs again. The game's engine has one Director per
// process, so every re-play runs on this one thread, one after another, from a bounded queue:
// when kMaxWaiting runs already wait, a new one is turned away at once (the server answers busy)
// rather than letting requests pile up. Each job is decoded, checked and played by ReplayPlayer.
// Thread-safe to call; the game itself is touched only by its own thread.
#pragma once

#include "gameplay/ReplayPlayer.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class ReplayJudge {
public:
    static constexpr std::size_t kMaxWaiting = 256;

    // assetFolder: the game's pictures, whose sizes decide where things touch.
    ReplayJudge(std::string assetFolder, double maxRunSeconds);
    ~ReplayJudge();
    ReplayJudge(const ReplayJudge&) = delete;
    ReplayJudge& operator=(const ReplayJudge&) = delete;

    // The verdict on the replay's bytes, or nothing when the queue is full.
    std::optional<std::future<ReplayResult>> judge(std::string replayBytes);

    double maxRunSeconds() const { return maxRunSeconds_; }

    // The verdict itself, on the calling thread (which must be the only one playing the game).
    static ReplayResult verdictOn(const std::string& replayBytes, double maxRunSeconds);

private:
    void work();

    double maxRunSeconds_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<ReplayResult()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};
