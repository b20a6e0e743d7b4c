#include "CommunityReference.h"

#include "Timing.h"

#include <libpq-fe.h>
#include <sqlite3.h>

namespace communitybench {

namespace {

const char *const kFeedSql =
    "WITH page AS (SELECT record_name, created_ms FROM community_notes WHERE status = 0 ORDER BY created_ms DESC, record_name DESC LIMIT 6) "
    "SELECT r.record_name, r.record_type, r.fields, r.parent_name, r.parent_delete_self, r.change_seq, r.created_by, r.created_ms, "
    "r.modified_by, r.modified_ms FROM page p JOIN records r ON r.zone_id = (SELECT z.id FROM zones z JOIN databases d "
    "ON d.id = z.database_id WHERE d.account_id = 0 AND d.scope = 2) AND r.record_name = p.record_name "
    "ORDER BY p.created_ms DESC, p.record_name DESC";

}  // namespace

std::vector<double> sqliteFeedPageMs(const QString &file, int runs)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, kFeedSql, -1, &statement, nullptr);
    std::vector<double> times;
    long long bytes = 0;
    for (int i = 0; i < runs; ++i) {
        times.push_back(benchtiming::millis([&] {
            while (sqlite3_step(statement) == SQLITE_ROW)
                bytes += sqlite3_column_bytes(statement, 2);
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
    PQclear(PQprepare(conn, "feed", kFeedSql, 0, nullptr));
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(benchtiming::millis([&] { PQclear(PQexecPrepared(conn, "feed", 0, nullptr, nullptr, nullptr, 1)); }));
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
        for (int i = 0; i < count; ++i)
            PQclear(PQexecPrepared(conn, "bump", 0, nullptr, nullptr, nullptr, 0));
    });
    PQfinish(conn);
    return ms;
}

}  // namespace communitybench
