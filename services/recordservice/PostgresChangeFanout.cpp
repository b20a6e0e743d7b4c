#include "PostgresChangeFanout.h"

#include "PostgresConnection.h"

#include <libpq-fe.h>

#include <QSocketNotifier>

namespace recordservice {

namespace {
const char *const kChannel = "inkwarden_recordservice_changes";
}

Outcome<std::unique_ptr<PostgresChangeFanout>> PostgresChangeFanout::open(const QString &conninfo)
{
    auto listener = PostgresConnection::open(conninfo);
    if (!listener)
        return listener.error();
    if (Status status = (*listener)->script(QStringLiteral("LISTEN ") + QLatin1String(kChannel)); !status)
        return status.error();
    return std::unique_ptr<PostgresChangeFanout>(new PostgresChangeFanout(std::move(*listener)));
}

PostgresChangeFanout::PostgresChangeFanout(std::unique_ptr<PostgresConnection> listener) : m_listener(std::move(listener))
{
    m_notifier = new QSocketNotifier(PQsocket(m_listener->handle()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PostgresChangeFanout::drain);
}

PostgresChangeFanout::~PostgresChangeFanout() = default;

Status PostgresChangeFanout::beforeCommit(SqlConnection &connection, qint64 databaseId, const QList<qint64> &zoneIds)
{
    // Sent with the commit.
    return connection.queue("SELECT pg_notify($1, $2)", {QString::fromLatin1(kChannel), QString::fromLatin1(encodeChangePayload(databaseId, zoneIds))});
}

void PostgresChangeFanout::drain()
{
    PGconn *conn = m_listener->handle();
    if (!PQconsumeInput(conn))
        return;
    while (PGnotify *notification = PQnotifies(conn)) {
        qint64 databaseId = 0;
        QList<qint64> zoneIds;
        if (decodeChangePayload(QByteArray(notification->extra), databaseId, zoneIds))
            emit changed(databaseId, zoneIds);
        PQfreemem(notification);
    }
}

}  // namespace recordservice
