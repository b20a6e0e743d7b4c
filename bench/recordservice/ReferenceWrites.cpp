/*
 * Measures what the record service's writes and feed reads cost when done directly through sqlite3
 * and libpq. Each function opens its own connection, prepares its statements once, times every
 * round separately and returns the median, so connecting and preparing stay out of the figures.
 * The insert pair creates and fills ref_ tables of its own, while the feed pair only reads an
 * existing records table through one shared query. rounds should be at least 1, since the median
 * is taken over one time per round.
 */
#include "ReferenceWrites.h"

#include "Timing.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace rsbench {

namespace {

// Valid for both engines. The inner query picks the zone with the most records, so the caller
// needs no zone_id but must make sure the wanted zone is the largest. The ten columns listed here
// match the column loop in sqliteFeedQueryMedianMs.
const char *const kFeedSql =
    "SELECT record_name, record_type, fields, parent_name, parent_delete_self, change_seq, created_by, created_ms, modified_by, modified_ms "
    "FROM records WHERE zone_id = (SELECT zone_id FROM records GROUP BY zone_id ORDER BY COUNT(*) DESC LIMIT 1) ORDER BY change_seq";

void exec(sqlite3 *db, const char *sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// PQexec returns a result object even for commands without rows, and it has to be cleared each
// time or it leaks.
void pgExec(PGconn *conn, const char *sql) { PQclear(PQexec(conn, sql)); }

}  // namespace

// Rounds add to the same tables: names carry the round (ref0_0, ref1_0) and seq runs on, so with
// 200 rows the second round starts at 201. Both restart on every call, so the file must not hold
// rows from an earlier one, or the primary keys collide.
double sqliteInsertMedianMs(const QString &file, int count, const QByteArray &fields, int rounds)
{
    sqlite3 *db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    // In WAL mode, synchronous=FULL syncs the log at each commit, so the timed COMMIT includes the
    // wait for the disk.
    exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    exec(db, "CREATE TABLE IF NOT EXISTS ref_records (zone_id INTEGER NOT NULL, record_name TEXT NOT NULL, record_type TEXT NOT NULL, "
             "fields BLOB NOT NULL, change_seq INTEGER NOT NULL, PRIMARY KEY (zone_id, record_name));"
             "CREATE INDEX IF NOT EXISTS ref_records_by_change ON ref_records (zone_id, change_seq);"
             "CREATE TABLE IF NOT EXISTS ref_changes (seq INTEGER PRIMARY KEY, zone_id INTEGER NOT NULL, record_name TEXT NOT NULL);");
    sqlite3_stmt *insertRecord = nullptr;
    sqlite3_stmt *insertChange = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO ref_records VALUES (1, ?1, 'Note', ?2, ?3)", -1, &insertRecord, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO ref_changes (seq, zone_id, record_name) VALUES (?1, 1, ?2)", -1, &insertChange, nullptr);
    std::vector<double> times;
    int seq = 0;
    for (int round = 0; round < rounds; ++round) {
        times.push_back(benchtiming::millis([&] {
            // Takes the write lock at once instead of at the first insert. BEGIN and COMMIT both
            // lie inside the timed part, as the figure is for a whole transaction.
            exec(db, "BEGIN IMMEDIATE");
            for (int i = 0; i < count; ++i) {
                const std::string name = "ref" + std::to_string(round) + "_" + std::to_string(i);
                ++seq;
                sqlite3_bind_text(insertRecord, 1, name.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_blob(insertRecord, 2, fields.constData(), int(fields.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int64(insertRecord, 3, seq);
                sqlite3_step(insertRecord);
                // A stepped statement must be reset before new values can be bound to it for the
                // next row.
                sqlite3_reset(insertRecord);
                sqlite3_bind_int64(insertChange, 1, seq);
                sqlite3_bind_text(insertChange, 2, name.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(insertChange);
                sqlite3_reset(insertChange);
            }
            exec(db, "COMMIT");
        }));
    }
    // Statements are finalized before closing; sqlite3_close refuses to close a connection that
    // still has some.
    sqlite3_finalize(insertRecord);
    sqlite3_finalize(insertChange);
    sqlite3_close(db);
    return benchtiming::median(times);
}

double postgresInsertMedianMs(const QString &conninfo, int count, const QByteArray &fields, int rounds)
{
    PGconn *conn = PQconnectdb(conninfo.toUtf8().constData());
    // Hides the notices that CREATE ... IF NOT EXISTS sends when a table or index is already
    // there.
    pgExec(conn, "SET client_min_messages = warning");
    pgExec(conn, "CREATE TABLE IF NOT EXISTS ref_records (zone_id BIGINT NOT NULL, record_name TEXT NOT NULL, record_type TEXT NOT NULL, "
                 "fields BYTEA NOT NULL, change_seq BIGINT NOT NULL, PRIMARY KEY (zone_id, record_name))");
    pgExec(conn, "CREATE INDEX IF NOT EXISTS ref_records_by_change ON ref_records (zone_id, change_seq)");
    pgExec(conn, "CREATE TABLE IF NOT EXISTS ref_changes (seq BIGINT PRIMARY KEY, zone_id BIGINT NOT NULL, record_name TEXT NOT NULL)");
    // No parameter types are given, so the server takes them from the columns: $2 becomes bytea
    // and $3 bigint, which lets seq be sent as text.
    PQclear(PQprepare(conn, "rec", "INSERT INTO ref_records VALUES (1, $1, 'Note', $2, $3)", 0, nullptr));
    PQclear(PQprepare(conn, "chg", "INSERT INTO ref_changes (seq, zone_id, record_name) VALUES ($1, 1, $2)", 0, nullptr));
    std::vector<double> times;
    int seq = 0;
    for (int round = 0; round < rounds; ++round) {
        times.push_back(benchtiming::millis([&] {
            pgExec(conn, "BEGIN");
            for (int i = 0; i < count; ++i) {
                const std::string name = "ref" + std::to_string(round) + "_" + std::to_string(i);
                const std::string seqText = std::to_string(++seq);
                // The three arrays run in parallel, one entry per parameter. Format 1 sends fields
                // as raw bytes, which needs its length and no escaping; the two text values end at
                // their null byte and their length is ignored.
                const char *recordValues[] = {name.c_str(), fields.constData(), seqText.c_str()};
                const int recordLengths[] = {0, int(fields.size()), 0};
                const int recordFormats[] = {0, 1, 0};
                PQclear(PQexecPrepared(conn, "rec", 3, recordValues, recordLengths, recordFormats, 0));
                const char *changeValues[] = {seqText.c_str(), name.c_str()};
                PQclear(PQexecPrepared(conn, "chg", 2, changeValues, nullptr, nullptr, 0));
            }
            pgExec(conn, "COMMIT");
        }));
    }
    PQfinish(conn);
    return benchtiming::median(times);
}

double sqliteFeedQueryMedianMs(const QString &file, int rounds, int *rowsOut)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, kFeedSql, -1, &statement, nullptr);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        int rows = 0;
        qint64 bytes = 0;
        times.push_back(benchtiming::millis([&] {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                ++rows;
                // Asks for the size of every column in each row, which makes SQLite turn the
                // integer ones into text as well. The bound must equal the number of columns in
                // kFeedSql.
                for (int c = 0; c < 10; ++c)
                    bytes += sqlite3_column_bytes(statement, c);
            }
            sqlite3_reset(statement);
        }));
        *rowsOut = rows;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return benchtiming::median(times);
}

double postgresFeedQueryMedianMs(const QString &conninfo, int rounds, int *rowsOut)
{
    PGconn *conn = PQconnectdb(conninfo.toUtf8().constData());
    PQclear(PQprepare(conn, "feed", kFeedSql, 0, nullptr));
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        times.push_back(benchtiming::millis([&] {
            // Returns once the complete result is in client memory, so the time covers the query
            // and the transfer of all rows, not just the first. *rowsOut is overwritten each round
            // and ends with the last count.
            PGresult *result = PQexecPrepared(conn, "feed", 0, nullptr, nullptr, nullptr, 0);
            *rowsOut = PQntuples(result);
            PQclear(result);
        }));
    }
    PQfinish(conn);
    return benchtiming::median(times);
}

}  // namespace rsbench
