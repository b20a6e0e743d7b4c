#include "SessionCache.h"

namespace recordservice {

std::optional<Session> SessionCache::find(quint64 connection, const QByteArray &tokenHash, qint64 nowMs) const
{
    const auto found = m_byConnection.constFind(connection);
    if (found == m_byConnection.cend() || found->tokenHash != tokenHash || found->expiresMs <= nowMs)
        return std::nullopt;
    return *found;
}

void SessionCache::remember(quint64 connection, const Session &session) { m_byConnection.insert(connection, session); }

void SessionCache::forgetConnection(quint64 connection) { m_byConnection.remove(connection); }

void SessionCache::revoke(const QByteArray &tokenHash)
{
    m_byConnection.removeIf([&](const auto &entry) { return entry.value().tokenHash == tokenHash; });
}

void SessionCache::clear() { m_byConnection.clear(); }

}  // namespace recordservice
