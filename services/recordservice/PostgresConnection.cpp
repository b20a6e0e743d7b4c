#include "PostgresConnection.h"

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

Outcome<std::unique_ptr<PostgresConnection>> PostgresConnection::open(const QString &conninfo)
{
    PGconn *conn = PQconnectdb(conninfo.toUtf8().constData());
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        const QString message = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QStringLiteral("out of memory");
        PQfinish(conn);
        return makeError(ErrorCode::InternalError, QStringLiteral("cannot connect to PostgreSQL: %1").arg(message));
    }
    std::unique_ptr<PostgresConnection> connection(new PostgresConnection(conn));
    Status status = connection->script(QStringLiteral("SET client_min_messages = warning; SET synchronous_commit = on;"));
    if (!status)
        return status.error();
    return connection;
}

PostgresConnection::~PostgresConnection() { PQfinish(m_conn); }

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

Outcome<pg_result *> PostgresConnection::execute(const char *sql, const QList<SqlValue> &params)
{
    if (PQstatus(m_conn) != CONNECTION_OK)
        PQreset(m_conn);
    auto name = m_statementNames.constFind(QByteArray::fromRawData(sql, qstrlen(sql)));
    if (name == m_statementNames.cend()) {
        const QByteArray statementName = "s" + QByteArray::number(m_statementNames.size());
        PGresult *prepared = PQprepare(m_conn, statementName.constData(), sql, 0, nullptr);
        const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
        PQclear(prepared);
        if (!ok)
            return failure("prepare");
        name = m_statementNames.insert(QByteArray(sql), statementName);
    }
    QList<QByteArray> storage;
    storage.reserve(params.size());
    QList<const char *> values(params.size(), nullptr);
    QList<int> lengths(params.size(), 0);
    QList<int> formats(params.size(), 0);
    for (int i = 0; i < params.size(); ++i) {
        const SqlValue &value = params.at(i);
        if (const auto *number = std::get_if<qint64>(&value)) {
            storage.append(QByteArray::number(*number));
        } else if (const auto *real = std::get_if<double>(&value)) {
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
    PGresult *result = PQexecPrepared(m_conn, name->constData(), int(params.size()), values.constData(), lengths.constData(),
                                      formats.constData(), 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        ServiceError error = failure("query", PQresultErrorField(result, PG_DIAG_SQLSTATE));
        PQclear(result);
        return error;
    }
    return result;
}

Outcome<SqlRows> PostgresConnection::run(const char *sql, const QList<SqlValue> &params)
{
    auto executed = execute(sql, params);
    if (!executed)
        return executed.error();
    PGresult *result = *executed;
    SqlRows rows;
    const int rowCount = PQntuples(result);
    const int columns = PQnfields(result);
    rows.reserve(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        SqlRow row;
        row.values.reserve(columns);
        for (int c = 0; c < columns; ++c) {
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
            case kNumericOid: row.values.append(QByteArray(text, length).toLongLong()); break;
            case kBoolOid: row.values.append(qint64(text[0] == 't')); break;
            case kFloat4Oid:
            case kFloat8Oid: row.values.append(QByteArray(text, length).toDouble()); break;
            case kByteaOid: {
                size_t size = 0;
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
    PQclear(result);
    return rows;
}

namespace {

int hexDigit(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// A row of a result in text format. A bytea column arrives as "\\x" and hex digits; it is decoded into
// a buffer of the view's own, reused from row to row.
class ResultRow final : public SqlRowView {
public:
    ResultRow(PGresult *result, int columns) : m_result(result), m_decoded(columns) {}
    void setRow(int row) { m_row = row; }
    bool isNull(int column) const override { return PQgetisnull(m_result, m_row, column); }
    qint64 integer(int column) const override
    {
        const char *text = PQgetvalue(m_result, m_row, column);
        if (PQftype(m_result, column) == kBoolOid)
            return text[0] == 't';
        return QByteArrayView(text, PQgetlength(m_result, m_row, column)).toLongLong();
    }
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

Status PostgresConnection::script(const QString &sql)
{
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

Status PostgresConnection::beginWrite() { return script(QStringLiteral("BEGIN")); }
Status PostgresConnection::beginRead() { return script(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")); }
Status PostgresConnection::commit() { return script(QStringLiteral("COMMIT")); }

void PostgresConnection::rollback()
{
    if (PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        (void)script(QStringLiteral("ROLLBACK"));
}

Outcome<QByteArray> PostgresConnection::readLargeObject(unsigned int oid, qint64 size)
{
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

Outcome<unsigned int> PostgresConnection::writeLargeObject(const QByteArray &bytes)
{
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
