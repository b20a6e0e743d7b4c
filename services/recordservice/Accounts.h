#pragma once

#include "Answer.h"
#include "Requests.h"
#include "ServiceError.h"
#include "Session.h"
#include "SqlConnection.h"

#include <QJsonObject>

namespace recordservice {

// Sign-up, sign-in, sign-out and the check of a bearer token. Passwords are kept as Argon2id hashes
// and tokens as SHA-256 hashes; a new account gets its private database at once.
class Accounts {
public:
    Accounts(SqlConnection &connection, qint64 sessionLifetimeMs) : m_connection(connection), m_lifetimeMs(sessionLifetimeMs) {}

    // Both answer with the SESSION object of API.md. The password's hash is their slow part, made off
    // the service's thread; the store is read before it and written after it.
    Answer signUp(const Credentials &credentials);
    Answer signIn(const Credentials &credentials);
    Status signOut(const Session &session);
    // Code 9 for a missing, unknown or expired token.
    Outcome<Session> authenticate(const QByteArray &authorizationHeader);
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
};

}  // namespace recordservice
