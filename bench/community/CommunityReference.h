#pragma once

#include <QString>

#include <vector>

// The references of the community benchmark: the same work done directly by each engine's own client
// library (sqlite3, libpq) on the service's own tables, with the service's durability settings.
namespace communitybench {

// Milliseconds of each run of the SQL a feed page amounts to (five active notes, newest first, with
// their records), on the service's database.
std::vector<double> sqliteFeedPageMs(const QString &file, int runs);
std::vector<double> postgresFeedPageMs(const QString &conninfo, int runs);

// Milliseconds of `count` single-statement transactions "UPDATE … SET n = n + 1" on one row of a table
// of their own, in a file beside the service's (SQLite, WAL, synchronous=FULL) or another database of
// the same cluster.
double sqliteIncrementLoopMs(const QString &file, int count);
double postgresIncrementLoopMs(const QString &conninfo, int count);

}  // namespace communitybench
