#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace recordservice {

// Token buckets by key (an account, or a user name for sign-in attempts): `rate` per second, up to
// `burst` at once. `take` answers the seconds to wait when the bucket is empty.
class RateLimiter {
public:
    RateLimiter(double rate, double burst) : m_rate(rate), m_burst(burst) {}
    std::optional<int> take(const QString &key, qint64 nowMs, double cost = 1);
    // Forgets buckets that are full again, so the table does not grow without end.
    void sweep(qint64 nowMs);

private:
    struct Bucket {
        double tokens = 0;
        qint64 updatedMs = 0;
    };
    double m_rate;
    double m_burst;
    QHash<QString, Bucket> m_buckets;
};

}  // namespace recordservice
