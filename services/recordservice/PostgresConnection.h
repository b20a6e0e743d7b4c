#pragma once

#include "SqlConnection.h"
#include "WalSync.h"

#include <QHash>

#include <memory>

struct pg_conn;
struct pg_result;

namespace recordservice {

// A libpq connection. Statements are prepared once per connection under a name of their own; every
// parameter is sent separately from the statement text. Statements queued (and the BEGIN of a write)
// go to the server with the next statement, in one pipeline: one round trip for them all.
class PostgresConnection final : public SqlConnection {
public:
    // GroupedSyncs: write transactions commit without waiting for the server's log flush
    // (synchronous_commit off for them alone), and a connection of the WalSync's own then waits for
    // one flush that covers them all.
    static Outcome<std::unique_ptr<PostgresConnection>> open(const QString &conninfo, Durability durability = Durability::EachCommit);
    ~PostgresConnection() override;

    Outcome<SqlRows> run(const char *sql, const QList<SqlValue> &params = {}) override;
    Status forEachRow(const char *sql, const QList<SqlValue> &params, const std::function<bool(const SqlRowView &)> &visit) override;
    Status script(const QString &sql) override;
    Status queue(const char *sql, const QList<SqlValue> &params = {}, SqlRows *rows = nullptr) override;
    Status beginWrite() override;
    Status beginRead() override;
    Status commit() override;
    // A write transaction whose commit does not wait for the server's log flush (as every write with
    // grouped syncs).
    Status beginWriteCommittingUnflushed();
    // Commits such a transaction and then waits, in the same round trip, for the log to be flushed
    // through it: its locks go with the commit, before the disk is waited for, and the flush is shared
    // with what commits meanwhile. For a connection without grouped syncs, used on one thread.
    Status commitAndWaitForFlush();
    void rollback() override;
    const char *engineName() const override { return "postgres"; }
    bool holdUntilDurable(std::function<void()> release) override;

    pg_conn *handle() const { return m_conn; }
    // What it was opened with, for another connection to the same database.
    const QString &conninfo() const { return m_conninfo; }
    // The bytes of a large object, and a new large object with the given bytes (inside a transaction).
    Outcome<QByteArray> readLargeObject(unsigned int oid, qint64 size);
    Outcome<unsigned int> writeLargeObject(const QByteArray &bytes);

private:
    explicit PostgresConnection(pg_conn *conn) : m_conn(conn) {}
    ServiceError failure(const char *what, const char *sqlState = nullptr) const;
    // Runs a prepared statement; the result is the caller's to clear.
    Outcome<pg_result *> execute(const char *sql, const QList<SqlValue> &params);
    // Sends the queued statements and then `sql` (none: the queue alone) in one pipeline; the first
    // failure among them, or the result of `sql` (the caller's to clear; null without one).
    Outcome<pg_result *> executeAfterQueued(const char *sql, const QList<SqlValue> &params);
    // A lost connection is opened again, unless a transaction was open on it: the statements that
    // follow must not run outside it.
    Status reconnectIfLost();
    // Sends what is queued, alone.
    Status flushQueued();
    // The name a statement is prepared under; `isNew`: not prepared yet.
    QByteArray statementName(const QByteArray &sql, bool &isNew);

    struct Queued {
        QByteArray sql;
        QList<SqlValue> params;
        SqlRows *rows = nullptr;  // the caller's, filled when it has run
    };

    pg_conn *m_conn = nullptr;
    QString m_conninfo;
    // Keyed by the statement's text, not its address (see SqliteConnection).
    QHash<QByteArray, QByteArray> m_statementNames;
    QList<Queued> m_queued;
    bool m_inTransaction = false;  // begun (perhaps still queued), not yet committed or rolled back
    // With grouped syncs: the write transactions committed so far, and what brings them to disk.
    quint64 m_commits = 0;
    std::unique_ptr<WalSync> m_sync;
};

}  // namespace recordservice
