#pragma once

#include "SqlConnection.h"

#include <QHash>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace recordservice {

// The embedded engine's connection: one file, WAL, synchronous=FULL, one writer (BEGIN IMMEDIATE).
// Prepared statements are kept per statement text.
class SqliteConnection final : public SqlConnection {
public:
    static Outcome<std::unique_ptr<SqliteConnection>> open(const QString &path);
    ~SqliteConnection() override;

    Outcome<SqlRows> run(const char *sql, const QList<SqlValue> &params = {}) override;
    Status forEachRow(const char *sql, const QList<SqlValue> &params, const std::function<bool(const SqlRowView &)> &visit) override;
    Status script(const QString &sql) override;
    Status beginWrite() override;
    Status beginRead() override;
    Status commit() override;
    void rollback() override;
    const char *engineName() const override { return "sqlite"; }

private:
    explicit SqliteConnection(sqlite3 *db) : m_db(db) {}
    ServiceError failure(int rc, const char *what) const;
    sqlite3_stmt *prepared(const char *sql);
    // The statement of `sql`, reset, with `params` bound.
    Outcome<sqlite3_stmt *> bound(const char *sql, const QList<SqlValue> &params);

    sqlite3 *m_db = nullptr;
    // Keyed by the statement's text, not its address: a statement built at run time may later sit
    // where another one was.
    QHash<QByteArray, sqlite3_stmt *> m_statements;
};

}  // namespace recordservice
