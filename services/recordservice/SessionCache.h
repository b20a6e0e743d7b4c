#pragma once

#include "Session.h"

#include <QByteArray>
#include <QHash>

#include <optional>

namespace recordservice {

// The session each connection last showed, once the store has confirmed it, so that the connection's
// next requests with the same token skip the look-up. An entry holds for that connection alone and
// only until the session expires, the connection closes or the session ends (`revoke`).
class SessionCache {
public:
    // The session `connection` showed before with this token, if it is still unexpired at `nowMs`.
    std::optional<Session> find(quint64 connection, const QByteArray &tokenHash, qint64 nowMs) const;
    void remember(quint64 connection, const Session &session);
    void forgetConnection(quint64 connection);
    // The session ended: no connection is answered on it again without the store's word.
    void revoke(const QByteArray &tokenHash);
    void clear();

private:
    QHash<quint64, Session> m_byConnection;
};

}  // namespace recordservice
