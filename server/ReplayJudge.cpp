/*
 * Plays runs on a worker pool and times each one to estimate how long the queue takes to drain.
 * judge() only posts the work; the pool's thread plays the run, updates the mean and then calls
 * done. verdictOn() bypasses the pool and the mean.
 */
#include "server/ReplayJudge.h"

#include "services/protocol/LeaderboardProtocol.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

// How much each timed run moves the mean the drain estimate uses.
constexpr double kMeanWeight = 0.05;

int threadsFor(int asked) {
    // hardware_concurrency() may return 0 when the count is unknown.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(asked > 0 ? asked : cores, 1, ReplayJudge::kMaxThreads);
}

} // namespace

ReplayJudge::ReplayJudge(double maxRunSeconds, int threads)
    : maxRunSeconds_(maxRunSeconds), pool_(threadsFor(threads), kMaxWaiting) {}

bool ReplayJudge::judge(Replay replay, Done done) {
    return pool_.tryPost([this, replay = std::move(replay), done = std::move(done)] {
        const auto start = std::chrono::steady_clock::now();
        const ReplayResult verdict = ReplayPlayer::play(replay, maxRunSeconds_);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        observe(seconds);
        done(verdict, seconds);
    });
}

void ReplayJudge::observe(double seconds) {
    std::lock_guard lock(mutex_);
    // A moving average: from a mean of 0.05 s, a run of 0.25 s moves it to 0.06.
    meanSeconds_ += (seconds - meanSeconds_) * kMeanWeight;
}

int ReplayJudge::secondsToDrain() const {
    double mean = 0.0;
    {
        std::lock_guard lock(mutex_);
        mean = meanSeconds_;
    }
    // The added one is the run being asked about. Nine waiting, a mean of 0.5 s and two threads
    // give 2.5, rounded up to 3.
    const double drain =
        static_cast<double>(pool_.waiting() + 1) * mean / static_cast<double>(pool_.threads());
    return std::max(1, static_cast<int>(std::ceil(drain)));
}

ReplayResult ReplayJudge::verdictOn(const std::string& replayBytes, double maxRunSeconds) {
    const Replay::Decoded decoded = Replay::decode(replayBytes);
    if (!decoded.replay) {
        ReplayResult refused;
        refused.refusalCode = protocol::code::kBadReplay;
        refused.refusal = decoded.error;
        return refused;
    }
    return ReplayPlayer::play(*decoded.replay, maxRunSeconds);
}
