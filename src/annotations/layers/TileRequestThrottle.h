#pragma once

#include <QString>

namespace annotations {

// When an image layer may ask the tile cutter for its tiles. The cutter answers every request, also
// the ones it drops (a run for the record is going, or the picture failed before), and a layer that
// asked again on each answer would redraw and ask at frame rate. So: one request at a time per picture
// token; never again for a token the cutter reports failed; after an answer that left the tiles missing,
// again only after a growing pause (0.5 s, 1 s, 2 s, …) and at most kMaximumAttempts times per token.
// A new token starts afresh. Times are milliseconds of one monotonic clock. Main thread only.
class TileRequestThrottle {
public:
    static constexpr int kMaximumAttempts = 5;
    static constexpr qint64 kFirstPauseMs = 500;

    // Whether to ask now; when true the request counts as going until requestFinished.
    bool shouldRequest(const QString &token, bool tokenFailed, qint64 nowMs);
    // The cutter answered for the token. Returns the pause after which a retry is allowed, or -1 when
    // none will be (the tiles are there, the token failed, or the attempts are used up).
    qint64 requestFinished(const QString &token, bool tilesCurrent, bool tokenFailed, qint64 nowMs);

private:
    void reset(const QString &token);

    QString m_token;
    bool m_pending = false;
    bool m_done = false;
    int m_attempts = 0;
    qint64 m_notBefore = 0;
};

}  // namespace annotations
