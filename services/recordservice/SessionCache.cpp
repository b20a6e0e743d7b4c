/*
 * Keeps at most one session per connection in memory, found again by a keyed hash of its token.
 * The hash key is random for each cache object, so find and remember must be given results of the
 * same object's tokenKey. An entry counts only while its stamp equals the caller's and its session
 * has not expired.
 */
#include "SessionCache.h"

#include <QtGlobal>

#include <sodium.h>

namespace recordservice {

SessionCache::SessionCache() : m_key(crypto_shorthash_siphashx24_KEYBYTES, Qt::Uninitialized)
{
    // Harmless when the process has set the library up already; needed before its first random bytes.
    if (sodium_init() < 0)
        qFatal("the cryptography library could not be set up");
    randombytes_buf(m_key.data(), size_t(m_key.size()));
}

QByteArray SessionCache::tokenKey(QByteArrayView token) const
{
    QByteArray key(crypto_shorthash_siphashx24_BYTES, Qt::Uninitialized);
    crypto_shorthash_siphashx24(reinterpret_cast<unsigned char *>(key.data()), reinterpret_cast<const unsigned char *>(token.data()),
                                quint64(token.size()), reinterpret_cast<const unsigned char *>(m_key.constData()));
    return key;
}

std::optional<Session> SessionCache::find(quint64 connection, const QByteArray &tokenKey, qint64 nowMs, qint64 stamp) const
{
    const auto found = m_byConnection.constFind(connection);
    // A session with expiresMs 5000 is already refused at nowMs 5000. The sizes are compared
    // before sodium_memcmp, which reads that many bytes from both buffers.
    if (found == m_byConnection.cend() || found->stamp != stamp || found->session.expiresMs <= nowMs
        || found->tokenKey.size() != tokenKey.size()
        || sodium_memcmp(found->tokenKey.constData(), tokenKey.constData(), size_t(tokenKey.size())) != 0)
        return std::nullopt;
    return found->session;
}

void SessionCache::remember(quint64 connection, const Session &session, const QByteArray &tokenKey, qint64 stamp)
{
    m_byConnection.insert(connection, Entry{session, tokenKey, stamp});
}

void SessionCache::forgetConnection(quint64 connection) { m_byConnection.remove(connection); }

void SessionCache::revoke(const QByteArray &tokenHash)
{
    // Matches the session's own tokenHash, not the tokenKey, and scans all entries because several
    // connections may hold the same session.
    m_byConnection.removeIf([&](const auto &entry) { return entry.value().session.tokenHash == tokenHash; });
}

void SessionCache::clear() { m_byConnection.clear(); }

}  // namespace recordservice
