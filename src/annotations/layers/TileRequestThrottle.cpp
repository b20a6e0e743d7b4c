/*
 * Keeps the request state of one picture token: shouldRequest opens a request and counts it,
 * requestFinished closes it and sets the earliest time for the next.
 */
#include "annotations/layers/TileRequestThrottle.h"

namespace annotations {

void TileRequestThrottle::reset(const QString &token)
{
    m_token = token;
    m_pending = false;
    m_done = false;
    m_attempts = 0;
    m_notBefore = 0;
}

bool TileRequestThrottle::shouldRequest(const QString &token, bool tokenFailed, qint64 nowMs)
{
    if (token != m_token)
        reset(token);
    if (token.isEmpty() || tokenFailed || m_pending || m_done || m_attempts >= kMaximumAttempts ||
        nowMs < m_notBefore)
        return false;
    m_pending = true;
    ++m_attempts;
    return true;
}

qint64 TileRequestThrottle::requestFinished(const QString &token, bool tilesCurrent, bool tokenFailed,
                                            qint64 nowMs)
{
    // A late answer for an earlier token must not close the request of the current one.
    if (token != m_token)
        return -1;
    m_pending = false;
    if (tilesCurrent) {
        // Should the tiles go stale again under the same token, asking anew is allowed.
        reset(token);
        return -1;
    }
    if (tokenFailed) {
        m_done = true;
        return -1;
    }
    if (m_attempts >= kMaximumAttempts)
        return -1;
    // Attempts 1 to 4 give 500, 1000, 2000 and 4000 ms; the fifth has already returned above.
    const qint64 pause = kFirstPauseMs << (m_attempts - 1);
    m_notBefore = nowMs + pause;
    return pause;
}

}  // namespace annotations
