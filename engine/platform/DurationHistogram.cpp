/*
 * Counts durations in logarithmic buckets and finds percentiles by walking the counts upward.
 * add() and percentile() must agree on the bucket bounds.
 */
#include "engine/platform/DurationHistogram.h"

#include <algorithm>
#include <cmath>

namespace engine {

void DurationHistogram::add(double milliseconds) {
    const double v = std::max(0.0, milliseconds);
    std::size_t index = 0;
    if (v >= kSmallest) {
        // 1 ms is 10000 times kSmallest, and ln 10000 / ln 1.01 is about 925.6, so it lands in
        // bucket 926.
        const double step = std::floor(std::log(v / kSmallest) / std::log(kGrowth));
        index = 1 + std::min(static_cast<std::size_t>(step), kBuckets - 1);
    }
    ++buckets_[index];
    ++count_;
    max_ = std::max(max_, v);
}

double DurationHistogram::percentile(double p) const {
    if (count_ == 0) {
        return 0.0;
    }
    // With 150 entries p = 0.99 gives rank 149; p = 0 still gives rank 1.
    const auto rank = static_cast<std::uint64_t>(
        std::max(1.0, std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(count_))));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        seen += buckets_[i];
        if (seen >= rank) {
            if (i == 0) {
                return 0.0;
            }
            const double low = kSmallest * std::pow(kGrowth, static_cast<double>(i - 1));
            return std::min(max_, low * std::sqrt(kGrowth));
        }
    }
    return max_;
}

} // namespace engine
