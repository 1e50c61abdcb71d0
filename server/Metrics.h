// Metrics: what an operator watches, counted as the server runs and written in Prometheus' text
// format for GET /metrics: requests by endpoint and status, refusals by code, connections turned
// away or cut off by reason, how long runs take to judge (a histogram), store errors, and the
// gauges the caller reads at the moment of asking (queue depths, open connections).
// Thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

class Metrics {
public:
    struct Gauges {
        std::size_t judgeWaiting = 0;
        std::size_t storeWaiting = 0;
        std::size_t openConnections = 0;
    };

    void countRequest(const std::string& endpoint, int status);
    void countRefusal(const std::string& code);
    void countConnectionEvent(const std::string& reason);
    void observeJudging(double seconds);
    void countStoreError();

    std::string text(const Gauges& gauges) const;

private:
    static constexpr std::array<double, 10> kJudgeBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01,
                                                             0.025,  0.05,  0.1,    0.25,  1.0};

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, std::uint64_t> requests_;
    std::map<std::string, std::uint64_t> refusals_;
    std::map<std::string, std::uint64_t> connectionEvents_;
    std::array<std::uint64_t, kJudgeBuckets.size()> judgeBuckets_{};
    std::uint64_t judged_ = 0;
    double judgeSeconds_ = 0.0;
    std::uint64_t storeErrors_ = 0;
};
