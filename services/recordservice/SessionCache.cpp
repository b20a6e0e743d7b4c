#include "SessionCache.h"

namespace recordservice {

std::optional<Session> SessionCache::find(quint64 connection, const QByteArray &tokenHash, qint64 nowMs, qint64 stamp) const
{
    const auto found = m_byConnection.constFind(connection);
    if (found == m_byConnection.cend() || found->stamp != stamp || found->session.tokenHash != tokenHash
        || found->session.expiresMs <= nowMs)
        return std::nullopt;
    return found->session;
}

void SessionCache::remember(quint64 connection, const Session &session, qint64 stamp)
{
    m_byConnection.insert(connection, Entry{session, stamp});
}

void SessionCache::forgetConnection(quint64 connection) { m_byConnection.remove(connection); }

void SessionCache::revoke(const QByteArray &tokenHash)
{
    m_byConnection.removeIf([&](const auto &entry) { return entry.value().session.tokenHash == tokenHash; });
}

void SessionCache::clear() { m_byConnection.clear(); }

}  // namespace recordservice
