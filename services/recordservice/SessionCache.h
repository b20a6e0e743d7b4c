#pragma once

#include "Session.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <optional>

namespace recordservice {

// The session each connection last showed, once the store has confirmed it, so that the connection's
// next requests with the same token skip the look-up. An entry holds for that connection alone and
// only until the session expires, the connection closes or the session ends (`revoke`), and only while
// the store's stamp of others' commits is the one it was remembered under: where no notice of ended
// sessions reaches this process, any commit of another process to the store forgets it.
//
// A remembered session is found by a keyed 128-bit hash of its token (SipHash, under a random key of
// this cache's own) rather than by the SHA-256 the store keeps: it is several times cheaper, asked on
// every request, and no other token matches it without the key.
class SessionCache {
public:
    SessionCache();
    QByteArray tokenKey(QByteArrayView token) const;
    // The session `connection` showed before with the token of this `tokenKey`, if it is still
    // unexpired at `nowMs` and was remembered under `stamp`.
    std::optional<Session> find(quint64 connection, const QByteArray &tokenKey, qint64 nowMs, qint64 stamp = 0) const;
    void remember(quint64 connection, const Session &session, const QByteArray &tokenKey, qint64 stamp = 0);
    void forgetConnection(quint64 connection);
    // The session ended: no connection is answered on it again without the store's word.
    void revoke(const QByteArray &tokenHash);
    void clear();

private:
    struct Entry {
        Session session;
        QByteArray tokenKey;
        qint64 stamp = 0;
    };
    QByteArray m_key;
    QHash<quint64, Entry> m_byConnection;
};

}  // namespace recordservice
