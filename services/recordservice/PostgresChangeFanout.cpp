/*
 * Carries hints about committed changes and ended sessions between service processes over two
 * PostgreSQL channels. Senders run pg_notify on the connection handed to them, so inside a
 * transaction a hint goes out only if that commits. The receiving side has a listening connection
 * whose socket wakes drain through the event loop, and drain turns what it reads into signals.
 */
#include "PostgresChangeFanout.h"

#include "PostgresConnection.h"

#include <libpq-fe.h>

#include <QSocketNotifier>

#include <cstring>

namespace recordservice {

namespace {
// LISTEN gets the channel names unquoted, where PostgreSQL folds them to lower case, while
// pg_notify takes them literally; a name with capitals would not match.
const char *const kChannel = "inkwarden_recordservice_changes";
// Payload: the ended session's token hash in hex.
const char *const kSessionsChannel = "inkwarden_recordservice_sessions";
}

Outcome<std::unique_ptr<PostgresChangeFanout>> PostgresChangeFanout::open(const QString &conninfo)
{
    auto listener = PostgresConnection::open(conninfo);
    if (!listener)
        return listener.error();
    if (Status status = (*listener)->script(QStringLiteral("LISTEN %1; LISTEN %2").arg(QLatin1String(kChannel), QLatin1String(kSessionsChannel)));
        !status)
        return status.error();
    return std::unique_ptr<PostgresChangeFanout>(new PostgresChangeFanout(std::move(*listener)));
}

PostgresChangeFanout::PostgresChangeFanout(std::unique_ptr<PostgresConnection> listener) : m_listener(std::move(listener))
{
    m_notifier = new QSocketNotifier(PQsocket(m_listener->handle()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PostgresChangeFanout::drain);
}

// Defined here, where PostgresConnection is a complete type, as the unique_ptr needs to delete it.
PostgresChangeFanout::~PostgresChangeFanout() = default;

const char *PostgresChangeFanout::changeChannel() { return kChannel; }

Status PostgresChangeFanout::beforeCommit(SqlConnection &connection, qint64 databaseId, const QList<qint64> &zoneIds,
                                          const QByteArray &committedBy)
{
    // Sent with the commit.
    return connection.queue("SELECT pg_notify($1, $2)",
                            {QString::fromLatin1(kChannel), QString::fromLatin1(encodeChangePayload(databaseId, zoneIds, committedBy))});
}

Status PostgresChangeFanout::announceSessionEnd(SqlConnection &connection, const QByteArray &tokenHash)
{
    auto sent = connection.run("SELECT pg_notify($1, $2)", {QString::fromLatin1(kSessionsChannel), QString::fromLatin1(tokenHash.toHex())});
    if (!sent)
        return sent.error();
    return success();
}

void PostgresChangeFanout::drain()
{
    PGconn *conn = m_listener->handle();
    if (!PQconsumeInput(conn) || PQstatus(conn) != CONNECTION_OK) {
        // A closed socket stays readable, so the notifier is switched off or it would fire without
        // end. Nothing sets m_listening back: hearsEverySessionEnd answers false from here on.
        m_listening = false;
        m_notifier->setEnabled(false);
        return;
    }
    // One wake-up can cover several notifications, so the loop runs until none is left.
    while (PGnotify *notification = PQnotifies(conn)) {
        if (!std::strcmp(notification->relname, kSessionsChannel)) {
            emit sessionEnded(QByteArray::fromHex(notification->extra));
        } else {
            qint64 databaseId = 0;
            QList<qint64> zoneIds;
            QByteArray committedBy;
            if (decodeChangePayload(QByteArray(notification->extra), databaseId, zoneIds, committedBy))
                emit changed(databaseId, zoneIds, committedBy);
        }
        PQfreemem(notification);
    }
}

}  // namespace recordservice
