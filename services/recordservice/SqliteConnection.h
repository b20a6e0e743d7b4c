#pragma once

#include "SqlConnection.h"
#include "WalSync.h"

#include <QHash>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace recordservice {

// The embedded engine's connection: one file, WAL, one writer (BEGIN IMMEDIATE). Prepared statements
// are kept per statement text.
class SqliteConnection final : public SqlConnection {
public:
    // EachCommit: synchronous=FULL. GroupedSyncs: synchronous=NORMAL, the log synced by a WalSync.
    static Outcome<std::unique_ptr<SqliteConnection>> open(const QString &path, Durability durability = Durability::EachCommit);
    ~SqliteConnection() override;

    Outcome<SqlRows> run(const char *sql, const QList<SqlValue> &params = {}) override;
    Status forEachRow(const char *sql, const QList<SqlValue> &params, const std::function<bool(const SqlRowView &)> &visit) override;
    Status script(const QString &sql) override;
    Status beginWrite() override;
    Status beginRead() override;
    Status commit() override;
    void rollback() override;
    const char *engineName() const override { return "sqlite"; }
    // SQLite's data version: every commit of another connection to the file moves it on.
    std::optional<qint64> othersCommitStamp() override;
    bool holdUntilDurable(std::function<void()> release) override;

private:
    explicit SqliteConnection(sqlite3 *db) : m_db(db) {}
    static int countCommit(void *connection);
    ServiceError failure(int rc, const char *what) const;
    sqlite3_stmt *prepared(const char *sql);
    // The statement of `sql`, reset, with `params` bound.
    Outcome<sqlite3_stmt *> bound(const char *sql, const QList<SqlValue> &params);

    sqlite3 *m_db = nullptr;
    // Keyed by the statement's text, not its address: a statement built at run time may later sit
    // where another one was.
    QHash<QByteArray, sqlite3_stmt *> m_statements;
    // With grouped syncs: the commits written so far, counted as SQLite makes them (explicit
    // transactions and single statements alike), and what syncs them.
    quint64 m_commits = 0;
    std::unique_ptr<WalSync> m_sync;
};

}  // namespace recordservice
