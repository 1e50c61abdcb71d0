// DurationHistogram: percentiles of frame durations in constant memory, so a long run's figures
// do not grow the process they measure. Buckets grow by 1% from 0.1 microseconds to 100 seconds;
// a percentile is its bucket's middle (within 0.5%), the maximum is exact. Standard library only.
#pragma once

#include <array>
#include <cstdint>

namespace engine {

class DurationHistogram {
public:
    void add(double milliseconds);
    std::uint64_t count() const { return count_; }
    // Nearest-rank percentile, p in 0..1; 0 when empty.
    double percentile(double p) const;
    double max() const { return max_; }

private:
    static constexpr double kSmallest = 1.0e-4; // milliseconds
    static constexpr double kGrowth = 1.01;
    static constexpr std::size_t kBuckets = 2100; // up to 1e5 ms

    std::array<std::uint64_t, kBuckets + 1> buckets_{}; // the first holds everything below
    std::uint64_t count_ = 0;
    double max_ = 0.0;
};

} // namespace engine
