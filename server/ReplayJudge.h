// ReplayJudge: the threads that play submitted runs again, fed from a bounded queue. A run that
// finds kMaxWaiting runs already waiting is turned away at once (the server answers busy, with
// how long the queue will take to drain), so submissions never hold a connection's thread or pile
// up without end. Each run is checked and played by ReplayPlayer, and its verdict handed to the
// caller's function on the judge's thread. ReplayPlayer needs no scene and shares nothing, so the
// judges play side by side, one a core by default. Thread-safe to call.
#pragma once

#include "gameplay/run/ReplayPlayer.h"
#include "server/WorkerPool.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

class ReplayJudge {
public:
    static constexpr std::size_t kMaxWaiting = 256;
    static constexpr int kMaxThreads = 256;

    // threads 0: one a core.
    ReplayJudge(double maxRunSeconds, int threads);

    using Done = std::function<void(const ReplayResult& verdict, double seconds)>;
    // Queues the run; done gets its verdict and the seconds it took to play. False when the
    // queue is full.
    bool judge(Replay replay, Done done);

    std::size_t waiting() const { return pool_.waiting(); }
    int threads() const { return pool_.threads(); }
    // How long a run queued now would wait, rounded up to whole seconds, at least one.
    int secondsToDrain() const;

    // The verdict on a replay's bytes, on the calling thread.
    static ReplayResult verdictOn(const std::string& replayBytes, double maxRunSeconds);

private:
    void observe(double seconds);

    double maxRunSeconds_;
    mutable std::mutex mutex_;
    double meanSeconds_ = 0.05; // a long run's worth until runs have been timed
    WorkerPool pool_;
};
