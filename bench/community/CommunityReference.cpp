/*
 * Runs the comparison SQL directly through sqlite3 and libpq and returns its times in
 * milliseconds. Each function opens a connection of its own, does its setup before the clock
 * starts and closes the connection after the clock has stopped, so the times cover execution and
 * reading alone. The feed functions look up the public zone's id, bind it to the shared page
 * statement and return one time per run. The increment functions create their counter row if it is
 * absent and return one total for the whole loop.
 */
#include "CommunityReference.h"

#include "Timing.h"

#include <libpq-fe.h>
#include <sqlite3.h>

namespace communitybench {

namespace {

// The service's own statement for the page (five notes and one more, which tells that the feed goes
// on), with the public zone's id bound as the service binds it once it has read it. Only the page's
// size is written in: PostgreSQL plans such a statement once.
const char *const kFeedSql =
    "WITH page AS (SELECT record_name, created_ms FROM community_notes WHERE status = 0 ORDER BY created_ms DESC, record_name DESC LIMIT 6) "
    "SELECT r.record_name, r.record_type, r.fields, r.parent_name, r.parent_delete_self, r.change_seq, r.created_by, r.created_ms, "
    "r.modified_by, r.modified_ms FROM page p JOIN records r ON r.zone_id = $1 AND r.record_name = p.record_name "
    "ORDER BY p.created_ms DESC, p.record_name DESC";
const char *const kPublicZoneSql = "SELECT z.id FROM zones z JOIN databases d ON d.id = z.database_id WHERE d.account_id = 0 AND d.scope = 2";
// Must equal the number of columns kFeedSql selects, since the SQLite loop reads columns 0 to 9 by
// index.
constexpr int kFeedColumns = 10;

}  // namespace

std::vector<double> sqliteFeedPageMs(const QString &file, int runs)
{
    sqlite3 *db = nullptr;
    // Without SQLite's own locking of the connection, as the service opens its own (one thread uses it).
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt *zone = nullptr;
    sqlite3_prepare_v2(db, kPublicZoneSql, -1, &zone, nullptr);
    sqlite3_step(zone);
    const sqlite3_int64 zoneId = sqlite3_column_int64(zone, 0);
    sqlite3_finalize(zone);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, kFeedSql, -1, &statement, nullptr);
    // SQLite treats `$1` as a named parameter; as the first in the text it has index 1.
    // sqlite3_reset keeps bindings, so binding once serves all the runs.
    sqlite3_bind_int64(statement, 1, zoneId);
    std::vector<double> times;
    long long bytes = 0;
    for (int i = 0; i < runs; ++i) {
        times.push_back(benchtiming::millis([&] {
            // Every column of every row, as the page's answer carries them all.
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int c = 0; c < kFeedColumns; ++c) {
                    // Integers are read by value, text and blobs by pointer and length without a
                    // copy. A NULL column yields a null pointer and adds nothing.
                    if (sqlite3_column_type(statement, c) == SQLITE_INTEGER)
                        bytes += sqlite3_column_int64(statement, c) & 1;
                    else if (sqlite3_column_blob(statement, c))
                        bytes += sqlite3_column_bytes(statement, c);
                }
            }
            // Rewinds the statement, without which the next run could not start cleanly from the
            // first row.
            sqlite3_reset(statement);
        }));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return times;
}

std::vector<double> postgresFeedPageMs(const QString &conninfo, int runs)
{
    PGconn *conn = PQconnectdb(conninfo.toUtf8().constData());
    PGresult *zone = PQexec(conn, kPublicZoneSql);
    // The id is copied because PQclear frees the memory PQgetvalue points into. Any row count but
    // one gives id 0.
    const QByteArray zoneId = PQntuples(zone) == 1 ? QByteArray(PQgetvalue(zone, 0, 0)) : QByteArray("0");
    PQclear(zone);
    PQclear(PQprepare(conn, "feed", kFeedSql, 0, nullptr));
    const char *const values[] = {zoneId.constData()};
    std::vector<double> times;
    // The last argument asks for binary results. libpq collects the whole result before returning,
    // so no loop over the rows is needed.
    for (int i = 0; i < runs; ++i)
        times.push_back(benchtiming::millis([&] { PQclear(PQexecPrepared(conn, "feed", 1, values, nullptr, nullptr, 1)); }));
    PQfinish(conn);
    return times;
}

double sqliteIncrementLoopMs(const QString &file, int count)
{
    sqlite3 *db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE IF NOT EXISTS counter (id INTEGER PRIMARY KEY, n INTEGER);"
                     "INSERT OR IGNORE INTO counter VALUES (1, 0);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE counter SET n = n + 1 WHERE id = 1", -1, &update, nullptr);
    const double ms = benchtiming::millis([&] {
        // No transaction is open, so each step commits by itself: a count of 2,000 means 2,000
        // commits.
        for (int i = 0; i < count; ++i) {
            sqlite3_step(update);
            sqlite3_reset(update);
        }
    });
    sqlite3_finalize(update);
    sqlite3_close(db);
    return ms;
}

double postgresIncrementLoopMs(const QString &conninfo, int count)
{
    PGconn *conn = PQconnectdb(conninfo.toUtf8().constData());
    PQclear(PQexec(conn, "CREATE TABLE IF NOT EXISTS counter (id BIGINT PRIMARY KEY, n BIGINT); INSERT INTO counter VALUES (1, 0) ON CONFLICT DO NOTHING"));
    PQclear(PQprepare(conn, "bump", "UPDATE counter SET n = n + 1 WHERE id = 1", 0, nullptr));
    const double ms = benchtiming::millis([&] {
        // Each call waits for the server's answer, so the total holds `count` round trips as well
        // as the commits.
        for (int i = 0; i < count; ++i)
            PQclear(PQexecPrepared(conn, "bump", 0, nullptr, nullptr, nullptr, 0));
    });
    PQfinish(conn);
    return ms;
}

}  // namespace communitybench
