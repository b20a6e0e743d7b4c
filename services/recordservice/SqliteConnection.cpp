#include "SqliteConnection.h"

#include "WalSync.h"

#include <sqlite3.h>

#include <QRegularExpression>

namespace recordservice {

Outcome<std::unique_ptr<SqliteConnection>> SqliteConnection::open(const QString &path, Durability durability)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        return makeError(ErrorCode::InternalError, QStringLiteral("cannot open the database file: %1").arg(message));
    }
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db));
    // A second service process on the same file waits for the writer lock for a while before it
    // answers "zone busy".
    sqlite3_busy_timeout(db, 2000);
    // A page cache of 32 MiB rather than SQLite's 2 MiB: a change feed's page of thousands of records
    // then reads its rows from memory instead of asking the file system for each page again.
    Status status = connection->script(QStringLiteral(
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; PRAGMA temp_store=MEMORY; PRAGMA cache_size=-32768;"));
    if (!status)
        return status.error();
    if (durability == Durability::GroupedSyncs) {
        // NORMAL in WAL mode: a commit writes its pages to the log without syncing it, and the
        // checkpoints still sync the log before they copy it into the database. The log's checksums
        // make recovery stop at the first frame that did not reach the disk, so what survives a crash
        // is always every commit up to some point: the synced ones at least.
        // Checkpoints, run by the committing thread once the log holds this many pages, copy each page
        // once however often it was written since the last: the service's busiest pages (a database's
        // and a zone's counters, a liked note) are written by nearly every commit, so a longer log
        // (up to about 40 MB) copies far fewer pages and syncs the database file a tenth as often.
        if (Status normal = connection->script(QStringLiteral("PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=10000;")); !normal)
            return normal.error();
        connection->m_sync = std::make_unique<WalSync>(syncSqliteLog(path + QStringLiteral("-wal"), path));
        sqlite3_commit_hook(db, &SqliteConnection::countCommit, connection.get());
    }
    return connection;
}

int SqliteConnection::countCommit(void *connection)
{
    ++static_cast<SqliteConnection *>(connection)->m_commits;
    return 0;  // the commit goes ahead
}

bool SqliteConnection::holdUntilDurable(std::function<void()> release)
{
    // Every commit counted has been written by now: they are all made on this thread, and this is
    // asked between statements.
    return m_sync && m_sync->holdUntil(m_commits, std::move(release));
}

SqliteConnection::~SqliteConnection()
{
    if (m_sync) {
        m_sync->request(m_commits);
        m_sync.reset();  // once what was asked for is synced
    }
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

ServiceError SqliteConnection::failure(int rc, const char *what) const
{
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        return makeError(ErrorCode::ZoneBusy, QStringLiteral("the database is busy"), 1);
    return makeError(ErrorCode::InternalError, QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(m_db))));
}

sqlite3_stmt *SqliteConnection::prepared(const char *sql)
{
    // The lookup reads the caller's text in place; only a new statement's text is copied.
    if (sqlite3_stmt *statement = m_statements.value(QByteArray::fromRawData(sql, qstrlen(sql))))
        return statement;
    // "$1" is a named parameter to SQLite, numbered by first appearance; "?1" is numbered as written.
    static const QRegularExpression placeholder(QStringLiteral("\\$(\\d+)"));
    const QByteArray text = QString::fromUtf8(sql).replace(placeholder, QStringLiteral("?\\1")).toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    m_statements.insert(QByteArray(sql), statement);
    return statement;
}

namespace {

// A row of a statement that stands on it.
class StatementRow final : public SqlRowView {
public:
    explicit StatementRow(sqlite3_stmt *statement) : m_statement(statement) {}
    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    qint64 integer(int column) const override { return sqlite3_column_int64(m_statement, column); }
    QByteArrayView bytes(int column) const override
    {
        // The pointer first, then the size: that order keeps the text as stored (no conversion).
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        return QByteArrayView(data, sqlite3_column_bytes(m_statement, column));
    }

private:
    sqlite3_stmt *m_statement;
};

}  // namespace

Outcome<sqlite3_stmt *> SqliteConnection::bound(const char *sql, const QList<SqlValue> &params)
{
    sqlite3_stmt *statement = prepared(sql);
    if (!statement)
        return failure(sqlite3_errcode(m_db), "prepare");
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (int i = 0; i < params.size(); ++i) {
        const SqlValue &value = params.at(i);
        int rc = SQLITE_OK;
        if (const auto *number = std::get_if<qint64>(&value)) {
            rc = sqlite3_bind_int64(statement, i + 1, *number);
        } else if (const auto *real = std::get_if<double>(&value)) {
            rc = sqlite3_bind_double(statement, i + 1, *real);
        } else if (const auto *text = std::get_if<QString>(&value)) {
            const QByteArray utf8 = text->toUtf8();
            rc = sqlite3_bind_text64(statement, i + 1, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if (const auto *bytes = std::get_if<QByteArray>(&value)) {
            // The parameters outlive the statement's run, so the bytes are bound where they are.
            rc = sqlite3_bind_blob64(statement, i + 1, bytes->constData(), sqlite3_uint64(bytes->size()), SQLITE_STATIC);
        } else {
            rc = sqlite3_bind_null(statement, i + 1);
        }
        if (rc != SQLITE_OK)
            return failure(rc, "bind");
    }
    return statement;
}

Outcome<SqlRows> SqliteConnection::run(const char *sql, const QList<SqlValue> &params)
{
    auto statement = bound(sql, params);
    if (!statement)
        return statement.error();
    SqlRows rows;
    for (;;) {
        const int rc = sqlite3_step(*statement);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            ServiceError error = failure(rc, "step");
            sqlite3_reset(*statement);
            return error;
        }
        SqlRow row;
        const int columns = sqlite3_column_count(*statement);
        row.values.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(*statement, c)) {
            case SQLITE_INTEGER: row.values.append(qint64(sqlite3_column_int64(*statement, c))); break;
            case SQLITE_FLOAT: row.values.append(sqlite3_column_double(*statement, c)); break;
            case SQLITE_TEXT:
                // Kept as UTF-8 bytes: SqlRow::text converts when asked, and the JSON writers take the bytes.
                row.values.append(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(*statement, c)), sqlite3_column_bytes(*statement, c)));
                break;
            case SQLITE_BLOB:
                row.values.append(QByteArray(static_cast<const char *>(sqlite3_column_blob(*statement, c)), sqlite3_column_bytes(*statement, c)));
                break;
            default: row.values.append(std::monostate{}); break;
            }
        }
        rows.append(std::move(row));
    }
    sqlite3_reset(*statement);
    // Blobs were bound where they are: unbind them before the caller's parameters go away.
    sqlite3_clear_bindings(*statement);
    return rows;
}

Status SqliteConnection::forEachRow(const char *sql, const QList<SqlValue> &params, const std::function<bool(const SqlRowView &)> &visit)
{
    auto statement = bound(sql, params);
    if (!statement)
        return statement.error();
    const StatementRow row(*statement);
    for (;;) {
        const int rc = sqlite3_step(*statement);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            ServiceError error = failure(rc, "step");
            sqlite3_reset(*statement);
            sqlite3_clear_bindings(*statement);
            return error;
        }
        if (!visit(row))
            break;
    }
    sqlite3_reset(*statement);
    sqlite3_clear_bindings(*statement);
    return success();
}

std::optional<qint64> SqliteConnection::othersCommitStamp()
{
    sqlite3_stmt *statement = prepared("PRAGMA data_version");
    if (!statement)
        return std::nullopt;
    std::optional<qint64> stamp;
    if (sqlite3_step(statement) == SQLITE_ROW)
        stamp = sqlite3_column_int64(statement, 0);
    sqlite3_reset(statement);
    return stamp;
}

Status SqliteConnection::script(const QString &sql)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        return failure(rc, "exec");
    return success();
}

Status SqliteConnection::beginWrite()
{
    auto result = run("BEGIN IMMEDIATE");
    if (!result)
        return result.error();
    return success();
}

Status SqliteConnection::beginRead()
{
    auto result = run("BEGIN");
    if (!result)
        return result.error();
    return success();
}

Status SqliteConnection::commit()
{
    auto result = run("COMMIT");
    if (!result)
        return result.error();
    // The sync starts now, while the commit's push hints and answer are made: an answer held for
    // it then waits the less.
    if (m_sync)
        m_sync->request(m_commits);
    return success();
}

void SqliteConnection::rollback()
{
    if (!sqlite3_get_autocommit(m_db))
        (void)run("ROLLBACK");
}

}  // namespace recordservice
