#pragma once

#include "ServiceError.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace recordservice {

// One SQL parameter or column value (text columns come back as UTF-8 bytes). Statements are constant texts of this program with numbered
// placeholders ($1, $2, ...); client values only ever travel as parameters.
using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

struct SqlRow {
    QList<SqlValue> values;
    bool isNull(int i) const { return std::holds_alternative<std::monostate>(values.at(i)); }
    qint64 integer(int i) const;
    double real(int i) const;
    QString text(int i) const;
    QByteArray blob(int i) const;
};

using SqlRows = QList<SqlRow>;

// A row of a result as it is read, valid only during the call that hands it over: columns are read
// where the engine keeps them, without a copy. Text columns are UTF-8 bytes.
class SqlRowView {
public:
    virtual bool isNull(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    virtual QByteArrayView bytes(int column) const = 0;

protected:
    ~SqlRowView() = default;
};

// When a commit reaches the disk.
enum class Durability {
    // Before the commit returns.
    EachCommit,
    // After it: a thread of the connection's own brings the commits to disk, one sync for the commits
    // made meanwhile, and `holdUntilDurable` tells what still waits for it. For the service, which
    // answers nothing before what it read or wrote is on disk.
    GroupedSyncs,
};

// A connection of one engine. Errors come back as codes of the API: lock contention as 23 (zone busy,
// with a retry time), anything else as 1 (internal).
class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    // Runs one statement and returns its rows (none for statements without a result).
    virtual Outcome<SqlRows> run(const char *sql, const QList<SqlValue> &params = {}) = 0;
    // Runs one statement and hands each row to `visit` as it is read, until `visit` returns false.
    // For results too large to copy row by row (change feeds).
    virtual Status forEachRow(const char *sql, const QList<SqlValue> &params, const std::function<bool(const SqlRowView &)> &visit) = 0;
    // Runs several statements of this program's own text (schema), no parameters.
    virtual Status script(const QString &sql) = 0;
    // Runs a statement inside a write transaction, perhaps later: an engine across a network sends
    // it along with the next statement or the commit, in one round trip. Its failure then comes back
    // from that call and fails the transaction as a whole; its rows, when `rows` is given, are there
    // once that call has returned.
    virtual Status queue(const char *sql, const QList<SqlValue> &params = {}, SqlRows *rows = nullptr)
    {
        auto done = run(sql, params);
        if (!done)
            return done.error();
        if (rows)
            *rows = std::move(*done);
        return success();
    }
    // Whether what was committed on this connection so far still waits for the disk. An engine that
    // syncs its log apart from its commits (so that one sync covers the commits made meanwhile)
    // answers true and calls `release` on this thread once it is on disk; false: nothing waits.
    virtual bool holdUntilDurable(std::function<void()> release)
    {
        (void)release;
        return false;
    }
    // A number that changes whenever a connection other than this one (another process on the same
    // file, say) commits to the store, read from the store's current state; none where the engine
    // cannot tell. What this connection commits itself leaves it unchanged.
    virtual std::optional<qint64> othersCommitStamp() { return std::nullopt; }
    // Starts the one write transaction: SQLite takes the writer lock at once (BEGIN IMMEDIATE).
    virtual Status beginWrite() = 0;
    virtual Status beginRead() = 0;
    virtual Status commit() = 0;
    virtual void rollback() = 0;
    // "sqlite" or "postgres".
    virtual const char *engineName() const = 0;
};

// Rolls back unless committed.
class TransactionGuard {
public:
    explicit TransactionGuard(SqlConnection &connection) : m_connection(connection) {}
    ~TransactionGuard()
    {
        if (m_open)
            m_connection.rollback();
    }
    Status commit()
    {
        m_open = false;
        Status status = m_connection.commit();
        if (!status)
            m_connection.rollback();
        return status;
    }
    void release() { m_open = false; }

private:
    SqlConnection &m_connection;
    bool m_open = true;
};

// A read transaction gives every read of one request the same snapshot; ended when it goes.
class ReadTransaction {
public:
    explicit ReadTransaction(SqlConnection &connection) : m_connection(connection), m_status(connection.beginRead()) {}
    ~ReadTransaction()
    {
        if (m_status)
            m_connection.rollback();
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;
    const Status &status() const { return m_status; }

private:
    SqlConnection &m_connection;
    Status m_status;
};

}  // namespace recordservice
