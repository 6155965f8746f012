#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace server {

RateLimiter::RateLimiter(double perMinute, double burst)
    : m_perSecond(perMinute / 60.0), m_burst(std::max(1.0, burst)) {}

RateLimiter::Bucket& RateLimiter::refill(const std::string& key, Clock::time_point now) {
    if (now - m_lastSweep > std::chrono::minutes(1)) {
        // A bucket that has filled up again holds nothing worth keeping.
        for (auto it = m_buckets.begin(); it != m_buckets.end();) {
            const double seconds = std::chrono::duration<double>(now - it->second.last).count();
            it = it->second.tokens + seconds * m_perSecond >= m_burst ? m_buckets.erase(it) : std::next(it);
        }
        m_lastSweep = now;
    }
    auto [it, fresh] = m_buckets.try_emplace(key, Bucket{m_burst, now});
    Bucket& b = it->second;
    if (!fresh) {
        const double seconds = std::chrono::duration<double>(now - b.last).count();
        b.tokens = std::min(m_burst, b.tokens + seconds * m_perSecond);
        b.last = now;
    }
    return b;
}

bool RateLimiter::allow(const std::string& key) {
    std::lock_guard lock(m_mutex);
    Bucket& b = refill(key, Clock::now());
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

int RateLimiter::retryAfter(const std::string& key) {
    std::lock_guard lock(m_mutex);
    const Bucket& b = refill(key, Clock::now());
    if (m_perSecond <= 0.0) return 60;
    return std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) / m_perSecond)));
}

}  // namespace server
