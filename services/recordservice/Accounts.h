#pragma once

#include "Answer.h"
#include "ChangeFanout.h"
#include "Requests.h"
#include "ServiceError.h"
#include "Session.h"
#include "SessionCache.h"
#include "SqlConnection.h"

#include <QJsonObject>

namespace recordservice {

// Sign-up, sign-in, sign-out and the check of a bearer token. Passwords are kept as Argon2id hashes
// and tokens as SHA-256 hashes; a new account gets its private database at once.
//
// Where the engine tells this process of every session that ends (`ChangeFanout`), a connection's
// session once found in the store is remembered for that connection's next requests, until it
// expires, the connection closes or the session ends: a sign-out here forgets it before it is
// answered, and one in another process as soon as its notice is read, which is before any
// remembered session is trusted again. Where no such notices come (SQLite, whose other processes on
// the same file say nothing), a remembered session holds only until any other process commits to the
// store (`SqlConnection::othersCommitStamp`): a sign-out there is such a commit.
class Accounts {
public:
    Accounts(SqlConnection &connection, qint64 sessionLifetimeMs, ChangeFanout *fanout = nullptr)
        : m_connection(connection), m_lifetimeMs(sessionLifetimeMs), m_fanout(fanout)
    {
    }

    // Both answer with the SESSION object of API.md. The password's hash is their slow part, made off
    // the service's thread; the store is read before it and written after it.
    Answer signUp(const Credentials &credentials);
    Answer signIn(const Credentials &credentials);
    Status signOut(const Session &session);
    // Code 9 for a missing, unknown or expired token. `connection` (not 0) names the client connection
    // the header came on, whose session may be remembered.
    Outcome<Session> authenticate(const QByteArray &authorizationHeader, quint64 connection = 0);
    void forgetConnection(quint64 connection) { m_sessions.forgetConnection(connection); }
    // A session ended in another process.
    void sessionEnded(const QByteArray &tokenHash) { m_sessions.revoke(tokenHash); }
    // Of these sessions, those the store no longer holds (signed out or expired) where this process is
    // told of no session's end (SQLite): the store is asked only when another process has committed
    // since the last time it was (a sign-out there is such a commit), and then in one statement for
    // all of them, so it costs one stamp's read otherwise. Where every end is heard, none: the notices
    // close those sessions' sockets.
    QList<QByteArray> endedElsewhere(const QList<QByteArray> &tokenHashes);
    Status pruneExpired(qint64 nowMs);

private:
    struct KnownAccount {
        qint64 id = 0;
        QString userRecordName;
    };
    Outcome<Reply> createAccount(const QString &userName, const QString &passwordHash);
    Outcome<Reply> openSession(const KnownAccount &account, const QString &userName);
    Outcome<QJsonObject> startSession(qint64 accountId, const QString &userRecordName, const QString &userName);

    SqlConnection &m_connection;
    qint64 m_lifetimeMs;
    ChangeFanout *m_fanout;
    SessionCache m_sessions;
    std::optional<qint64> m_endedCheckedUnder;  // the stamp endedElsewhere last asked the store under
};

}  // namespace recordservice
