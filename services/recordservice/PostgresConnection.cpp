/*
 * Runs SQL over one libpq connection, collecting writes so that a transaction costs few round
 * trips. Statements given to queue wait in m_queued until something needs a result; execute then
 * sends them ahead of its own statement in one pipeline, so order is kept and a queued failure
 * surfaces there. Statement texts are prepared on first use and found again through
 * m_statementNames. Calls that bypass execute flush the queue first. With grouped syncs, commits
 * return before their log is flushed, and m_commits numbers them for WalSync.
 */
#include "PostgresConnection.h"

#include "WalSync.h"

#include <libpq-fe.h>
#include <libpq/libpq-fs.h>

#include <cstring>

namespace recordservice {

namespace {

// Type OIDs of the columns this program reads (pg_type.h).
constexpr Oid kBoolOid = 16;
constexpr Oid kByteaOid = 17;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kOidOid = 26;
constexpr Oid kFloat4Oid = 700;
constexpr Oid kFloat8Oid = 701;
constexpr Oid kNumericOid = 1700;

}  // namespace

Outcome<std::unique_ptr<PostgresConnection>> PostgresConnection::open(const QString &conninfo, Durability durability)
{
    PGconn *conn = PQconnectdb(conninfo.toUtf8().constData());
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        const QString message = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QStringLiteral("out of memory");
        PQfinish(conn);
        return makeError(ErrorCode::InternalError, QStringLiteral("cannot connect to PostgreSQL: %1").arg(message));
    }
    // From here the object owns conn, so the error return below closes it through the destructor.
    std::unique_ptr<PostgresConnection> connection(new PostgresConnection(conn));
    connection->m_conninfo = conninfo;
    Status status = connection->script(QStringLiteral("SET client_min_messages = warning; SET synchronous_commit = on;"));
    if (!status)
        return status.error();
    if (durability == Durability::GroupedSyncs) {
        // Waiting for flushes gets a second connection, since a libpq connection runs one command
        // at a time and m_conn must stay free for transactions.
        PGconn *syncing = PQconnectdb(conninfo.toUtf8().constData());
        if (!syncing || PQstatus(syncing) != CONNECTION_OK) {
            const QString message = syncing ? QString::fromUtf8(PQerrorMessage(syncing)).trimmed() : QStringLiteral("out of memory");
            PQfinish(syncing);
            return makeError(ErrorCode::InternalError, QStringLiteral("cannot connect to PostgreSQL: %1").arg(message));
        }
        // A transaction that takes an id writes a commit record, and with synchronous_commit on its
        // commit waits until the log is flushed up to it: through every commit before it.
        std::shared_ptr<PGconn> own(syncing, &PQfinish);
        connection->m_sync = std::make_unique<WalSync>([own] {
            // PQexec gives the last statement's result, the row of txid_current. The SET is
            // repeated on every call so that it also holds after the PQreset below.
            PGresult *result = PQexec(own.get(), "SET synchronous_commit = on; SELECT txid_current()");
            const bool flushed = PQresultStatus(result) == PGRES_TUPLES_OK;
            PQclear(result);
            if (!flushed && PQstatus(own.get()) != CONNECTION_OK)
                PQreset(own.get());
            return flushed;
        });
    }
    return connection;
}

// Without grouped syncs this returns false and does not call release. Otherwise the number of the
// latest commit stands for everything committed so far: after three commits the release is tied to
// 3.
bool PostgresConnection::holdUntilDurable(std::function<void()> release) { return m_sync && m_sync->holdUntil(m_commits, std::move(release)); }

PostgresConnection::~PostgresConnection()
{
    if (m_sync) {
        m_sync->request(m_commits);
        m_sync.reset();  // once what was asked for is flushed
    }
    PQfinish(m_conn);
}

// sqlState may be null, as when the connection broke before the server sent an error, so the
// connection's status is tested next. Call this before clearing the failed result, which owns the
// state string. A duplicate key (23505) is reported as busy too.
ServiceError PostgresConnection::failure(const char *what, const char *sqlState) const
{
    // Serialization failures, deadlocks and lock timeouts are passing contention: the client waits.
    if (sqlState && (!std::strcmp(sqlState, "40001") || !std::strcmp(sqlState, "40P01") || !std::strcmp(sqlState, "55P03")
                     || !std::strcmp(sqlState, "23505")))
        return makeError(ErrorCode::ZoneBusy, QStringLiteral("the database is busy"), 1);
    if (PQstatus(m_conn) != CONNECTION_OK)
        return makeError(ErrorCode::ServiceUnavailable, QStringLiteral("the database connection is lost"), 5);
    return makeError(ErrorCode::InternalError, QStringLiteral("%1: %2").arg(what, QString::fromUtf8(PQerrorMessage(m_conn)).trimmed()));
}

namespace {

// The rows of a result, as SqlRows hold them.
SqlRows rowsOf(PGresult *result)
{
    SqlRows rows;
    const int rowCount = PQntuples(result);
    const int columns = PQnfields(result);
    rows.reserve(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        SqlRow row;
        row.values.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            // A SQL NULL becomes monostate; PQgetvalue alone would give an empty string for it.
            if (PQgetisnull(result, r, c)) {
                row.values.append(std::monostate{});
                continue;
            }
            const char *text = PQgetvalue(result, r, c);
            const int length = PQgetlength(result, r, c);
            switch (PQftype(result, c)) {
            case kInt8Oid:
            case kInt4Oid:
            case kInt2Oid:
            case kOidOid:
            // PostgreSQL returns a sum over bigint as numeric, so such a total also arrives as a
            // qint64.
            case kNumericOid: row.values.append(QByteArray(text, length).toLongLong()); break;
            case kBoolOid: row.values.append(qint64(text[0] == 't')); break;
            case kFloat4Oid:
            case kFloat8Oid: row.values.append(QByteArray(text, length).toDouble()); break;
            case kByteaOid: {
                size_t size = 0;
                // Turns the text form back into bytes: \x4142 becomes the two bytes AB. libpq
                // allocates the buffer, so PQfreemem must release it after the copy.
                unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
                row.values.append(QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(size)));
                PQfreemem(bytes);
                break;
            }
            default: row.values.append(QByteArray(text, length)); break;  // text as UTF-8 bytes
            }
        }
        rows.append(std::move(row));
    }
    return rows;
}

// Parameters in libpq's form; they stand on `storage`.
struct EncodedParams {
    // The values start out null, and a null pointer is how libpq is told of SQL NULL. The others
    // lead into storage, so this object must live until the send call has returned.
    explicit EncodedParams(const QList<SqlValue> &params) : values(params.size(), nullptr), lengths(params.size(), 0), formats(params.size(), 0)
    {
        storage.reserve(params.size());
        for (int i = 0; i < params.size(); ++i) {
            const SqlValue &value = params.at(i);
            if (const auto *number = std::get_if<qint64>(&value)) {
                storage.append(QByteArray::number(*number));
            } else if (const auto *real = std::get_if<double>(&value)) {
                // 17 significant digits are enough to give back the same double: 0.1 goes out as
                // 0.10000000000000001.
                storage.append(QByteArray::number(*real, 'g', 17));
            } else if (const auto *text = std::get_if<QString>(&value)) {
                storage.append(text->toUtf8());
            } else if (const auto *bytes = std::get_if<QByteArray>(&value)) {
                storage.append(*bytes);
                formats[i] = 1;  // binary: bytea travels as it is
            } else {
                storage.append(QByteArray());
                continue;
            }
            values[i] = storage.last().constData();
            lengths[i] = int(storage.last().size());
        }
    }
    int count() const { return int(values.size()); }

    QList<QByteArray> storage;
    QList<const char *> values;
    QList<int> lengths;
    QList<int> formats;
};

}  // namespace

// Reconnecting is allowed only while the server holds nothing of the current transaction. Once
// BEGIN has been sent, the earlier statements are lost with the connection, and going on would
// commit only the later half. m_inTransaction stays set in that case, so further statements fail
// too until rollback or a commit attempt clears it.
Status PostgresConnection::reconnectIfLost()
{
    if (PQstatus(m_conn) == CONNECTION_OK)
        return success();
    // A transaction's BEGIN still waiting in the queue has not reached the server: all of it goes
    // to the new connection.
    const bool begunThere = m_inTransaction && (m_queued.isEmpty() || m_queued.first().sql != "BEGIN");
    if (begunThere) {
        m_queued.clear();
        return failure("query");  // the transaction went with the connection
    }
    PQreset(m_conn);
    return success();
}

// The text is entered before it is prepared, so a caller that sees isNew must prepare it, and must
// take the entry out again if that fails.
QByteArray PostgresConnection::statementName(const QByteArray &sql, bool &isNew)
{
    auto name = m_statementNames.constFind(sql);
    isNew = name == m_statementNames.cend();
    if (!isNew)
        return *name;
    const QByteArray statementName = "s" + QByteArray::number(m_statementNames.size());
    // The lookup key from execute merely points at the caller's text, so the stored key is a deep
    // copy.
    m_statementNames.insert(QByteArray(sql.constData(), sql.size()), statementName);
    return statementName;
}

Outcome<pg_result *> PostgresConnection::execute(const char *sql, const QList<SqlValue> &params)
{
    if (!m_queued.isEmpty())
        return executeAfterQueued(sql, params);
    if (Status connected = reconnectIfLost(); !connected)
        return connected.error();
    bool isNew = false;
    const QByteArray text = QByteArray::fromRawData(sql, qstrlen(sql));
    const QByteArray name = statementName(text, isNew);
    if (isNew) {
        PGresult *prepared = PQprepare(m_conn, name.constData(), sql, 0, nullptr);
        const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
        PQclear(prepared);
        if (!ok) {
            m_statementNames.remove(text);
            return failure("prepare");
        }
    }
    const EncodedParams encoded(params);
    // The final 0 asks for text results, the form that rowsOf and ResultRow decode.
    PGresult *result = PQexecPrepared(m_conn, name.constData(), encoded.count(), encoded.values.constData(), encoded.lengths.constData(),
                                      encoded.formats.constData(), 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        ServiceError error = failure("query", PQresultErrorField(result, PG_DIAG_SQLSTATE));
        PQclear(result);
        return error;
    }
    return result;
}

// Sends the queue and then sql, if given, as one pipeline. Returns the result of sql for the
// caller to clear, or null when only the queue was sent. With BEGIN and two inserts queued, a
// COMMIT makes a batch of four followed by a single sync.
Outcome<pg_result *> PostgresConnection::executeAfterQueued(const char *sql, const QList<SqlValue> &params)
{
    if (Status connected = reconnectIfLost(); !connected)
        return connected.error();
    QList<Queued> batch;
    // Emptied before sending, so a failed batch is not sent again by the next statement.
    batch.swap(m_queued);
    if (sql)
        batch.append(Queued{QByteArray(sql), params, nullptr});
    // What was sent, in order: each gives one result. A statement new to this connection is prepared
    // in the same pipeline, just before its first run.
    struct Sent {
        QByteArray preparedText;  // set for a prepare
        qsizetype index = -1;     // the statement's place in the batch, for a run
    };
    QList<Sent> sent;
    bool sending = PQenterPipelineMode(m_conn) == 1;
    for (qsizetype i = 0; sending && i < batch.size(); ++i) {
        bool isNew = false;
        const QByteArray name = statementName(batch[i].sql, isNew);
        if (isNew) {
            sending = PQsendPrepare(m_conn, name.constData(), batch[i].sql.constData(), 0, nullptr) == 1;
            if (!sending) {
                m_statementNames.remove(batch[i].sql);
                break;
            }
            sent.append(Sent{batch[i].sql, false});
        }
        const EncodedParams encoded(batch[i].params);
        sending = PQsendQueryPrepared(m_conn, name.constData(), encoded.count(), encoded.values.constData(), encoded.lengths.constData(),
                                      encoded.formats.constData(), 0)
                  == 1;
        if (sending)
            sent.append(Sent{{}, i});
    }
    // Sent even after a failed send, since the results of what did go out are still read below.
    const bool synced = PQpipelineSync(m_conn) == 1;
    std::optional<ServiceError> error;
    if (!sending || !synced)
        error = failure("pipeline");
    PGresult *lastResult = nullptr;
    for (const Sent &item : sent) {
        PGresult *result = PQgetResult(m_conn);
        const ExecStatusType status = PQresultStatus(result);
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok && !item.preparedText.isEmpty())
            m_statementNames.remove(item.preparedText);  // not prepared after all
        // Only the first error counts: after it the server skips the rest up to the sync, and
        // those results say only that the pipeline was aborted.
        if (!ok && !error)
            error = failure("query", result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr);
        const bool isLast = sql && item.index == batch.size() - 1;
        if (ok && !error && item.index >= 0 && batch[item.index].rows)
            *batch[item.index].rows = rowsOf(result);
        if (ok && isLast && !error)
            lastResult = result;
        else
            PQclear(result);
        // Each statement's results end with a null.
        while (PGresult *more = PQgetResult(m_conn))
            PQclear(more);
    }
    if (synced) {
        // A statement outside a BEGIN block commits at the sync, so its commit is over only when
        // the sync's result has come; commitAndWaitForFlush depends on that. A null also ends the
        // loop, as on a lost connection.
        while (PGresult *result = PQgetResult(m_conn)) {
            const bool isSync = PQresultStatus(result) == PGRES_PIPELINE_SYNC;
            PQclear(result);
            if (isSync)
                break;
        }
    }
    if (PQexitPipelineMode(m_conn) != 1) {
        // Results left over (a connection lost half-way): read them out, then leave.
        while (PGresult *result = PQgetResult(m_conn))
            PQclear(result);
        if (PQexitPipelineMode(m_conn) != 1 && !error)
            error = failure("pipeline");
    }
    if (error) {
        PQclear(lastResult);
        return *error;
    }
    return lastResult;
}

// Needed before PQexec and the large object calls, which do not go through execute and would
// otherwise overtake the queued statements.
Status PostgresConnection::flushQueued()
{
    if (m_queued.isEmpty())
        return success();
    auto flushed = executeAfterQueued(nullptr, {});
    if (!flushed)
        return flushed.error();
    return success();
}

// Always succeeds, as nothing is sent yet; an error comes out of the call that later sends the
// queue. The rows pointer is filled only then, so its target must stay alive until that call.
Status PostgresConnection::queue(const char *sql, const QList<SqlValue> &params, SqlRows *rows)
{
    m_queued.append(Queued{QByteArray(sql), params, rows});
    return success();
}

Outcome<SqlRows> PostgresConnection::run(const char *sql, const QList<SqlValue> &params)
{
    auto executed = execute(sql, params);
    if (!executed)
        return executed.error();
    SqlRows rows = rowsOf(*executed);
    PQclear(*executed);
    return rows;
}

namespace {

// '7' gives 7, and 'b' gives 0x62 - 0x61 + 10 = 11. The 0x20 bit folds upper case into lower; c
// must be a hex digit.
int hexDigit(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// A row of a result in text format. A bytea column arrives as "\\x" and hex digits; it is decoded into
// a buffer of the view's own, reused from row to row.
class ResultRow final : public SqlRowView {
public:
    ResultRow(PGresult *result, int columns) : m_result(result), m_decoded(columns) {}
    void setRow(int row) { m_row = row; }
    bool isNull(int column) const override { return PQgetisnull(m_result, m_row, column); }
    // A NULL reads as 0, since libpq gives an empty string for it; isNull tells them apart.
    qint64 integer(int column) const override
    {
        const char *text = PQgetvalue(m_result, m_row, column);
        if (PQftype(m_result, column) == kBoolOid)
            return text[0] == 't';
        return QByteArrayView(text, PQgetlength(m_result, m_row, column)).toLongLong();
    }
    // Text is viewed in place and lasts until the result is cleared. A bytea view stands on the
    // column's buffer and lasts only until the next call for the same column, so a visitor must
    // copy what it keeps.
    QByteArrayView bytes(int column) const override
    {
        const char *text = PQgetvalue(m_result, m_row, column);
        const int length = PQgetlength(m_result, m_row, column);
        if (PQftype(m_result, column) != kByteaOid)
            return QByteArrayView(text, length);
        QByteArray &decoded = m_decoded[column];
        if (length >= 2 && text[0] == '\\' && text[1] == 'x') {
            // The server's hex output: two lower-case digits a byte, nothing else.
            const qsizetype size = (length - 2) / 2;
            // \x4a0f has length 6, so size is 2: '4' and 'a' make 0x4a, '0' and 'f' make 0x0f.
            decoded.resize(size);
            char *out = decoded.data();
            for (qsizetype i = 0; i < size; ++i)
                out[i] = char((hexDigit(text[2 + 2 * i]) << 4) | hexDigit(text[3 + 2 * i]));
        } else {
            size_t size = 0;
            unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
            decoded = QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(size));
            PQfreemem(bytes);
        }
        return decoded;
    }

private:
    PGresult *m_result;
    int m_row = 0;
    mutable QList<QByteArray> m_decoded;
};

}  // namespace

// The whole result is in memory before the first visit. A visit returning false ends the walk
// early, and that still counts as success.
Status PostgresConnection::forEachRow(const char *sql, const QList<SqlValue> &params, const std::function<bool(const SqlRowView &)> &visit)
{
    auto executed = execute(sql, params);
    if (!executed)
        return executed.error();
    PGresult *result = *executed;
    ResultRow row(result, PQnfields(result));
    const int rowCount = PQntuples(result);
    for (int r = 0; r < rowCount; ++r) {
        row.setRow(r);
        if (!visit(row))
            break;
    }
    PQclear(result);
    return success();
}

// Takes several statements separated by semicolons, which a prepared statement does not allow. A
// failing statement stops the ones after it, and its error is the one returned.
Status PostgresConnection::script(const QString &sql)
{
    if (Status flushed = flushQueued(); !flushed)
        return flushed;
    if (Status connected = reconnectIfLost(); !connected)
        return connected;
    PGresult *result = PQexec(m_conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        ServiceError error = failure("exec", PQresultErrorField(result, PG_DIAG_SQLSTATE));
        PQclear(result);
        return error;
    }
    PQclear(result);
    return success();
}

Status PostgresConnection::beginWrite()
{
    // Sent with the transaction's first statement.
    if (m_sync)
        return beginWriteCommittingUnflushed();
    m_inTransaction = true;
    return queue("BEGIN", {}, nullptr);
}

Status PostgresConnection::beginRead()
{
    Status begun = script(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    m_inTransaction = bool(begun);
    return begun;
}

Status PostgresConnection::commit()
{
    // The queued writes go with it; if one of them fails, so does the commit.
    auto committed = run("COMMIT");
    // Cleared only after the run, since reconnectIfLost inside it must still see the transaction:
    // a COMMIT on a fresh connection would succeed without having saved anything.
    m_inTransaction = false;
    if (!committed)
        return committed.error();
    ++m_commits;
    // The flush starts now, while the commit's push hints and answer are made.
    if (m_sync)
        m_sync->request(m_commits);
    return success();
}

Status PostgresConnection::beginWriteCommittingUnflushed()
{
    m_inTransaction = true;
    if (Status begun = queue("BEGIN", {}, nullptr); !begun)
        return begun;
    // LOCAL ends with the transaction, so the session then goes back to its own
    // synchronous_commit.
    return queue("SET LOCAL synchronous_commit = off", {}, nullptr);
}

Status PostgresConnection::commitAndWaitForFlush()
{
    if (Status queued = queue("COMMIT", {}, nullptr); !queued)
        return queued;
    // A statement of its own after the commit takes a transaction ID, so its commit (with the
    // connection's synchronous_commit on) waits until the log is flushed through it, and through the
    // commit before it. When anything before it failed, it is not run.
    auto flushed = run("SELECT txid_current()");
    m_inTransaction = false;
    if (!flushed)
        return flushed.error();
    ++m_commits;
    return success();
}

// The queue is dropped before script, which would otherwise send it. If BEGIN was still in it, the
// server is idle and needs no ROLLBACK. On a lost connection the transaction is gone anyway, and
// clearing m_inTransaction lets the next statement reconnect.
void PostgresConnection::rollback()
{
    m_queued.clear();
    m_inTransaction = false;
    if (PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        (void)script(QStringLiteral("ROLLBACK"));
}

// Call inside a transaction, for a large object descriptor lasts no longer than that. With a size
// of 2,500,000, full reads bring 1,048,576, 1,048,576 and 402,848 bytes. An early end and a read
// error both give the shorter-than-recorded error; bytes beyond size are not read.
Outcome<QByteArray> PostgresConnection::readLargeObject(unsigned int oid, qint64 size)
{
    if (Status flushed = flushQueued(); !flushed)
        return flushed.error();
    const int fd = lo_open(m_conn, oid, INV_READ);
    if (fd < 0)
        return failure("lo_open");
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const int n = lo_read(m_conn, fd, bytes.data() + done, size_t(std::min<qint64>(size - done, 1 << 20)));
        if (n <= 0)
            break;
        done += n;
    }
    lo_close(m_conn, fd);
    if (done != size)
        return makeError(ErrorCode::InternalError, QStringLiteral("a stored asset is shorter than recorded"));
    return bytes;
}

// Needs a transaction too: on a failure after lo_creat, the new object disappears only with the
// caller's rollback. Empty input makes an empty object with a valid id.
Outcome<unsigned int> PostgresConnection::writeLargeObject(const QByteArray &bytes)
{
    if (Status flushed = flushQueued(); !flushed)
        return flushed.error();
    const Oid oid = lo_creat(m_conn, INV_READ | INV_WRITE);
    if (oid == 0)
        return failure("lo_creat");
    const int fd = lo_open(m_conn, oid, INV_WRITE);
    if (fd < 0)
        return failure("lo_open");
    qint64 done = 0;
    while (done < bytes.size()) {
        const int n = lo_write(m_conn, fd, bytes.constData() + done, size_t(std::min<qint64>(bytes.size() - done, 1 << 20)));
        if (n <= 0) {
            lo_close(m_conn, fd);
            return failure("lo_write");
        }
        done += n;
    }
    lo_close(m_conn, fd);
    return unsigned(oid);
}

}  // namespace recordservice
