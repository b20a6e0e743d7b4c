#pragma once

#include "SqlConnection.h"

#include <QList>
#include <QObject>

namespace recordservice {

// Carries "this database and these zones changed" from a commit to every service process's push hub,
// and "this session ended" to every process that may have it remembered. Ids only, never data. The
// embedded engine has one process and announces after the commit; the PostgreSQL engine sends NOTIFY
// inside the transaction (delivered at commit, to every process that listens, this one included).
//
// `committedBy` names the session whose request made the change (its token hash), when that session
// learns everything the change did from its own answer: the push hub then tells every other session,
// and not that one. Empty: every session is told.
class ChangeFanout : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Inside the write transaction, before it commits.
    virtual Status beforeCommit(SqlConnection &connection, qint64 databaseId, const QList<qint64> &zoneIds,
                                const QByteArray &committedBy = {}) = 0;
    // After the transaction committed.
    virtual void afterCommit(qint64 databaseId, const QList<qint64> &zoneIds, const QByteArray &committedBy = {}) = 0;
    // Inside the transaction that deletes a session: the other processes hear of it (`sessionEnded`).
    virtual Status announceSessionEnd(SqlConnection &connection, const QByteArray &tokenHash) = 0;
    // Whether this process hears of every session that any process sharing the store ends. Only then
    // may a session once checked be trusted again without the store.
    virtual bool hearsEverySessionEnd() const = 0;
    // Takes in at once, without waiting, what has arrived from the other processes and is not read yet.
    virtual void catchUp() {}

signals:
    void changed(qint64 databaseId, QList<qint64> zoneIds, QByteArray committedBy);
    void sessionEnded(QByteArray tokenHash);
};

// The embedded engine's: a signal after commit. A second process on the same file (which SQLite
// allows) would not be heard, so sessions are always checked in the store.
class LocalChangeFanout final : public ChangeFanout {
    Q_OBJECT
public:
    using ChangeFanout::ChangeFanout;
    Status beforeCommit(SqlConnection &, qint64, const QList<qint64> &, const QByteArray & = {}) override { return success(); }
    void afterCommit(qint64 databaseId, const QList<qint64> &zoneIds, const QByteArray &committedBy = {}) override
    {
        emit changed(databaseId, zoneIds, committedBy);
    }
    Status announceSessionEnd(SqlConnection &, const QByteArray &) override { return success(); }
    bool hearsEverySessionEnd() const override { return false; }
};

// Encodes and decodes the NOTIFY payload: "DATABASE:ZONE,ZONE,..." and, when a session made the change,
// ":" and its token hash in hex. A payload without the session (from a process of an earlier version)
// reads as a change every session is told of.
QByteArray encodeChangePayload(qint64 databaseId, const QList<qint64> &zoneIds, const QByteArray &committedBy = {});
bool decodeChangePayload(const QByteArray &payload, qint64 &databaseId, QList<qint64> &zoneIds, QByteArray &committedBy);

}  // namespace recordservice
