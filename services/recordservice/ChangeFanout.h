#pragma once

#include "SqlConnection.h"

#include <QList>
#include <QObject>

namespace recordservice {

// Carries "this database and these zones changed" from a commit to every service process's push hub.
// Ids only, never data. The embedded engine has one process and announces after the commit; the
// PostgreSQL engine sends NOTIFY inside the transaction (delivered at commit, to every process that
// listens, this one included).
class ChangeFanout : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Inside the write transaction, before it commits.
    virtual Status beforeCommit(SqlConnection &connection, qint64 databaseId, const QList<qint64> &zoneIds) = 0;
    // After the transaction committed.
    virtual void afterCommit(qint64 databaseId, const QList<qint64> &zoneIds) = 0;

signals:
    void changed(qint64 databaseId, QList<qint64> zoneIds);
};

// The embedded engine's: a signal after commit.
class LocalChangeFanout final : public ChangeFanout {
    Q_OBJECT
public:
    using ChangeFanout::ChangeFanout;
    Status beforeCommit(SqlConnection &, qint64, const QList<qint64> &) override { return success(); }
    void afterCommit(qint64 databaseId, const QList<qint64> &zoneIds) override { emit changed(databaseId, zoneIds); }
};

// Encodes and decodes the NOTIFY payload: "DATABASE:ZONE,ZONE,...".
QByteArray encodeChangePayload(qint64 databaseId, const QList<qint64> &zoneIds);
bool decodeChangePayload(const QByteArray &payload, qint64 &databaseId, QList<qint64> &zoneIds);

}  // namespace recordservice
