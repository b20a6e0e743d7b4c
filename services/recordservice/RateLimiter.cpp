/*
 * Keeps one bucket per key, refilled from the elapsed time only when take touches it; sweep drops
 * those that would be full by now, as a new bucket starts full anyway.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace recordservice {

std::optional<int> RateLimiter::take(const QString &key, qint64 nowMs, double cost)
{
    auto found = m_buckets.find(key);
    if (found == m_buckets.end())
        found = m_buckets.insert(key, Bucket{m_burst, nowMs});
    Bucket &bucket = found.value();
    bucket.tokens = std::min(m_burst, bucket.tokens + double(nowMs - bucket.updatedMs) / 1000.0 * m_rate);
    bucket.updatedMs = nowMs;
    if (bucket.tokens >= cost) {
        bucket.tokens -= cost;
        return std::nullopt;
    }
    // At rate 0.5 with 0.2 tokens left, a cost of 1 lacks 0.8, which takes 1.6 seconds: the answer
    // is 2.
    return std::max(1, int(std::ceil((cost - bucket.tokens) / m_rate)));
}

void RateLimiter::sweep(qint64 nowMs)
{
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        if (it->tokens + double(nowMs - it->updatedMs) / 1000.0 * m_rate >= m_burst)
            it = m_buckets.erase(it);
        else
            ++it;
    }
}

}  // namespace recordservice
