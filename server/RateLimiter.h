// RateLimiter: a token bucket per key (a player's id hash, an address): up to `burst` requests at
// once, then `perMinute` a minute. Buckets that have filled up again are forgotten once there are
// more than kMaxKeys, so memory stays bounded whatever keys arrive. Each server process keeps its
// own buckets: with N processes behind one address a key may get N times the rate.
// Thread-safe.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter {
public:
    static constexpr std::size_t kMaxKeys = 100'000;

    RateLimiter(double perMinute, double burst) : perSecond_(perMinute / 60.0), burst_(burst) {}

    // Takes one token at time `now` (seconds, any steady origin); false when none is left, with
    // the seconds until one is in retryAfter.
    bool allow(const std::string& key, double now, double* retryAfter = nullptr);

private:
    struct Bucket {
        double tokens = 0.0;
        double updated = 0.0;
    };
    void forgetFullBuckets(double now);

    double perSecond_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};
