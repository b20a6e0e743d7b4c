#pragma once

#include "SqlConnection.h"

#include <QHash>

#include <memory>

struct pg_conn;
struct pg_result;

namespace recordservice {

// A libpq connection. Statements are prepared once per connection under a name of their own; every
// parameter is sent separately from the statement text.
class PostgresConnection final : public SqlConnection {
public:
    static Outcome<std::unique_ptr<PostgresConnection>> open(const QString &conninfo);
    ~PostgresConnection() override;

    Outcome<SqlRows> run(const char *sql, const QList<SqlValue> &params = {}) override;
    Status forEachRow(const char *sql, const QList<SqlValue> &params, const std::function<bool(const SqlRowView &)> &visit) override;
    Status script(const QString &sql) override;
    Status beginWrite() override;
    Status beginRead() override;
    Status commit() override;
    void rollback() override;
    const char *engineName() const override { return "postgres"; }

    pg_conn *handle() const { return m_conn; }
    // The bytes of a large object, and a new large object with the given bytes (inside a transaction).
    Outcome<QByteArray> readLargeObject(unsigned int oid, qint64 size);
    Outcome<unsigned int> writeLargeObject(const QByteArray &bytes);

private:
    explicit PostgresConnection(pg_conn *conn) : m_conn(conn) {}
    ServiceError failure(const char *what, const char *sqlState = nullptr) const;
    // Runs a prepared statement; the result is the caller's to clear.
    Outcome<pg_result *> execute(const char *sql, const QList<SqlValue> &params);

    pg_conn *m_conn = nullptr;
    // Keyed by the statement's text, not its address (see SqliteConnection).
    QHash<QByteArray, QByteArray> m_statementNames;
};

}  // namespace recordservice
