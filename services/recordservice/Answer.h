#pragma once

#include "ServiceError.h"

#include <QByteArray>

#include <functional>
#include <optional>
#include <utility>

namespace recordservice {

// An answer ready to send: HTTP status and body (JSON unless `contentType` says otherwise), and for a
// request that committed changes the instant of the commit (microseconds since 1970, the system
// clock), sent as the "Commit-Time" header.
struct Reply {
    int status = 200;
    QByteArray body;
    std::optional<qint64> commitTimeMicros = {};
    QByteArray contentType = {};  // empty: application/json
};

// What finishes an answer on the service's thread once its slow part is done: the store may be used
// here again.
using Finish = std::function<Outcome<Reply>()>;
// The slow part of an answer (a password hash, a conversion), run on a worker thread while the
// service goes on serving. It touches only what it holds by value, never the store, an engine or a
// connection, and returns what finishes the answer.
using SlowWork = std::function<Finish()>;

// What a request is answered with: a reply now, or slow work whose reply comes once it is done.
class Answer {
public:
    Answer(Outcome<Reply> now) : m_now(std::move(now)) {}
    Answer(Reply reply) : m_now(std::move(reply)) {}
    Answer(ServiceError error) : m_now(std::move(error)) {}
    Answer(SlowWork later) : m_later(std::move(later)) {}

    bool isLater() const { return !m_now.has_value(); }
    // The reply of an answer given now.
    const Outcome<Reply> &now() const { return *m_now; }
    SlowWork takeLater() { return std::move(m_later); }

private:
    std::optional<Outcome<Reply>> m_now;
    SlowWork m_later;
};

}  // namespace recordservice
