/*
 * Keeps one bucket of tokens per key under a single lock. Buckets refill only when their key is
 * asked for again, so no timer is needed.
 */
#include "server/RateLimiter.h"

#include <algorithm>

bool RateLimiter::allow(const std::string& key, double now, double* retryAfter) {
    std::lock_guard lock(mutex_);
    if (buckets_.size() >= kMaxKeys) {
        forgetFullBuckets(now);
    }
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& bucket = it->second;
    if (!fresh) {
        // At 30 a minute, 1 token left 4 seconds ago is now 3, capped at the burst.
        bucket.tokens = std::min(burst_, bucket.tokens + (now - bucket.updated) * perSecond_);
        bucket.updated = std::max(bucket.updated, now);
    }
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        return true;
    }
    if (retryAfter != nullptr) {
        *retryAfter = perSecond_ > 0.0 ? (1.0 - bucket.tokens) / perSecond_ : 60.0;
    }
    return false;
}

void RateLimiter::forgetFullBuckets(double now) {
    std::erase_if(buckets_, [this, now](const auto& entry) {
        // A full bucket behaves exactly like a new one, so dropping it changes nothing.
        return entry.second.tokens + (now - entry.second.updated) * perSecond_ >= burst_;
    });
    if (buckets_.size() >= kMaxKeys) {
        // Every bucket is in use: all are forgotten, which only ever errs towards allowing.
        buckets_.clear();
    }
}
