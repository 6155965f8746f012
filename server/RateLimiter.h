#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

/// Token buckets by key (an address, a player): `burst` requests at once, refilled at `perMinute`.
/// Kept in memory per process; idle buckets are dropped.
class RateLimiter {
public:
    RateLimiter(double perMinute, double burst);
    /// Takes one request from `key`'s bucket; false when it is empty (the caller answers 429).
    bool allow(const std::string& key);
    /// Seconds until `key` has a request again (for Retry-After), at least 1.
    int retryAfter(const std::string& key);

private:
    using Clock = std::chrono::steady_clock;
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    Bucket& refill(const std::string& key, Clock::time_point now);

    double m_perSecond;
    double m_burst;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
    Clock::time_point m_lastSweep = Clock::now();
};

}  // namespace server
