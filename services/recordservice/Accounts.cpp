#include "Accounts.h"

#include "PasswordHash.h"

#include <QDateTime>
#include <QJsonDocument>

#include <cstring>

namespace recordservice {

namespace {

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// Of the token hashes laid end to end in $1, those of no session the store holds unexpired at $2: one
// primary-key look-up each.
constexpr qsizetype kTokenHashBytes = 32;
const char *const kSqliteEndedSessions =
    "WITH RECURSIVE asked(i, hash) AS (SELECT 0, NULL UNION ALL "
    "SELECT i + 1, substr($1, i * 32 + 1, 32) FROM asked WHERE i < length($1) / 32) "
    "SELECT hash FROM asked WHERE i > 0 AND NOT EXISTS (SELECT 1 FROM sessions s WHERE s.token_hash = asked.hash AND s.expires_ms > $2)";
const char *const kPostgresEndedSessions =
    "SELECT asked.hash FROM (SELECT substring($1::bytea FROM n * 32 + 1 FOR 32) AS hash "
    "FROM generate_series(0, length($1::bytea) / 32 - 1) AS n) asked "
    "WHERE NOT EXISTS (SELECT 1 FROM sessions s WHERE s.token_hash = asked.hash AND s.expires_ms > $2)";

}  // namespace

Answer Accounts::signUp(const Credentials &credentials)
{
    return SlowWork([this, credentials]() -> Finish {
        // Made before the writer lock is taken, and off the service's thread: the slow part.
        const std::optional<QString> hash = hashPassword(credentials.password);
        return [this, userName = credentials.userName, hash]() -> Outcome<Reply> {
            if (!hash)
                return makeError(ErrorCode::InternalError, QStringLiteral("cannot hash the password"));
            return createAccount(userName, *hash);
        };
    });
}

Outcome<Reply> Accounts::createAccount(const QString &userName, const QString &passwordHash)
{
    const QString userRecordName = newUserRecordName();
    if (Status status = m_connection.beginWrite(); !status)
        return status.error();
    TransactionGuard guard(m_connection);
    auto taken = m_connection.run("SELECT 1 FROM accounts WHERE user_name = $1", {userName});
    if (!taken)
        return taken.error();
    if (!taken->isEmpty())
        return makeError(ErrorCode::ConstraintViolation, QStringLiteral("this user name is taken"));
    auto inserted = m_connection.run(
        "INSERT INTO accounts (user_name, user_record_name, password_hash, created_ms) VALUES ($1, $2, $3, $4) RETURNING id",
        {userName, userRecordName, passwordHash, nowMs()});
    if (!inserted)
        return inserted.error();
    const qint64 accountId = inserted->first().integer(0);
    if (auto database = m_connection.run("INSERT INTO databases (account_id, scope) VALUES ($1, 0)", {accountId}); !database)
        return database.error();
    auto session = startSession(accountId, userRecordName, userName);
    if (!session)
        return session.error();
    if (Status status = guard.commit(); !status)
        return status.error();
    return Reply{200, QJsonDocument(*session).toJson(QJsonDocument::Compact)};
}

Answer Accounts::signIn(const Credentials &credentials)
{
    auto rows = m_connection.run("SELECT id, user_record_name, password_hash FROM accounts WHERE user_name = $1", {credentials.userName});
    if (!rows)
        return rows.error();
    std::optional<KnownAccount> account;
    QString stored;
    if (!rows->isEmpty()) {
        account = KnownAccount{rows->first().integer(0), rows->first().text(1)};
        stored = rows->first().text(2);
    }
    return SlowWork([this, account, stored, credentials]() -> Finish {
        // An unknown name costs the same hash work as a wrong password, so timing tells nothing.
        static const QString kDummyHash = hashPassword(QStringLiteral("not a password of anyone")).value_or(QString());
        const bool verified = verifyPassword(account ? stored : kDummyHash, credentials.password);
        return [this, account, verified, userName = credentials.userName]() -> Outcome<Reply> {
            if (!account || !verified)
                return makeError(ErrorCode::NotAuthenticated, QStringLiteral("wrong user name or password"));
            return openSession(*account, userName);
        };
    });
}

Outcome<Reply> Accounts::openSession(const KnownAccount &account, const QString &userName)
{
    if (Status status = m_connection.beginWrite(); !status)
        return status.error();
    TransactionGuard guard(m_connection);
    auto session = startSession(account.id, account.userRecordName, userName);
    if (!session)
        return session.error();
    if (Status status = guard.commit(); !status)
        return status.error();
    return Reply{200, QJsonDocument(*session).toJson(QJsonDocument::Compact)};
}

Outcome<QJsonObject> Accounts::startSession(qint64 accountId, const QString &userRecordName, const QString &userName)
{
    const QString token = newSessionToken();
    const qint64 now = nowMs();
    const qint64 expires = now + m_lifetimeMs;
    auto inserted = m_connection.run("INSERT INTO sessions (token_hash, account_id, created_ms, expires_ms) VALUES ($1, $2, $3, $4)",
                                     {tokenHash(token.toLatin1()), accountId, now, expires});
    if (!inserted)
        return inserted.error();
    return QJsonObject{{QStringLiteral("userRecordName"), userRecordName},
                       {QStringLiteral("userName"), userName},
                       {QStringLiteral("sessionToken"), token},
                       {QStringLiteral("expiresAt"), double(expires)}};
}

Status Accounts::signOut(const Session &session)
{
    if (Status status = m_connection.beginWrite(); !status)
        return status;
    TransactionGuard guard(m_connection);
    auto deleted = m_connection.run("DELETE FROM sessions WHERE token_hash = $1", {session.tokenHash});
    if (!deleted)
        return deleted.error();
    if (m_fanout) {
        if (Status announced = m_fanout->announceSessionEnd(m_connection, session.tokenHash); !announced)
            return announced;
    }
    if (Status status = guard.commit(); !status)
        return status;
    m_sessions.revoke(session.tokenHash);
    return success();
}

Outcome<Session> Accounts::authenticate(const QByteArray &authorizationHeader, quint64 connection)
{
    static const QByteArray kPrefix = "Bearer ";
    if (!authorizationHeader.startsWith(kPrefix) || authorizationHeader.size() > 256)
        return makeError(ErrorCode::NotAuthenticated, QStringLiteral("sign in first"));
    const QByteArray token = authorizationHeader.mid(kPrefix.size()).trimmed();
    if (token.isEmpty())
        return makeError(ErrorCode::NotAuthenticated, QStringLiteral("sign in first"));
    const qint64 now = nowMs();
    // The stamp a remembered session must have been remembered under; none: sessions are not remembered.
    std::optional<qint64> stamp;
    QByteArray key;
    if (connection != 0) {
        if (m_fanout) {
            // Every notice of an ended session that has arrived is read before a remembered one is used.
            m_fanout->catchUp();
            if (m_fanout->hearsEverySessionEnd())
                stamp = 0;
        }
        // Without those notices, a remembered session is trusted only while no other process has
        // committed to the store since it was checked (a sign-out there is such a commit); this
        // process's own sign-outs forget it themselves. The stamp is read before the store is asked,
        // so a commit between the two makes the next request ask again.
        if (!stamp)
            stamp = m_connection.othersCommitStamp();
        if (!stamp) {
            m_sessions.clear();
        } else {
            key = m_sessions.tokenKey(token);
            if (std::optional<Session> known = m_sessions.find(connection, key, now, *stamp))
                return *known;
        }
    }
    const QByteArray hash = tokenHash(token);
    auto rows = m_connection.run(
        "SELECT a.id, a.user_record_name, a.user_name, s.expires_ms FROM sessions s JOIN accounts a ON a.id = s.account_id "
        "WHERE s.token_hash = $1 AND s.expires_ms > $2",
        {hash, now});
    if (!rows)
        return rows.error();
    if (rows->isEmpty())
        return makeError(ErrorCode::NotAuthenticated, QStringLiteral("the session is unknown, signed out or expired"));
    const SqlRow &row = rows->first();
    const Session session{row.integer(0), row.text(1), row.text(2), hash, row.integer(3)};
    if (stamp)
        m_sessions.remember(connection, session, key, *stamp);
    return session;
}

QList<QByteArray> Accounts::endedElsewhere(const QList<QByteArray> &tokenHashes)
{
    if (tokenHashes.isEmpty() || (m_fanout && m_fanout->hearsEverySessionEnd()))
        return {};
    // Read before the store is asked, as in authenticate(): a commit between the two asks again.
    const std::optional<qint64> stamp = m_connection.othersCommitStamp();
    if (stamp && stamp == m_endedCheckedUnder)
        return {};
    // One statement for every socket: the hashes go as one parameter, laid end to end (each is a
    // SHA-256 of kTokenHashBytes), and each engine cuts them apart itself.
    QByteArray asked;
    asked.reserve(tokenHashes.size() * kTokenHashBytes);
    for (const QByteArray &hash : tokenHashes) {
        if (hash.size() == kTokenHashBytes)  // what the store keeps; nothing else is a session
            asked += hash;
    }
    const bool postgres = !std::strcmp(m_connection.engineName(), "postgres");
    auto rows = m_connection.run(postgres ? kPostgresEndedSessions : kSqliteEndedSessions, {asked, nowMs()});
    if (!rows)
        return {};  // asked again next time
    QList<QByteArray> ended;
    ended.reserve(rows->size());
    for (const SqlRow &row : std::as_const(*rows))
        ended.append(row.blob(0));
    m_endedCheckedUnder = stamp;
    return ended;
}

Status Accounts::pruneExpired(qint64 now)
{
    auto deleted = m_connection.run("DELETE FROM sessions WHERE expires_ms <= $1", {now});
    if (!deleted)
        return deleted.error();
    return success();
}

}  // namespace recordservice
