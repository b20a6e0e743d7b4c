#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The references of the record service's benchmarks: the same work done directly by each engine's own
// client library (sqlite3, libpq), with the service's durability settings.
namespace rsbench {

// Inserts `count` rows (record name, type, fields) and as many change rows in one transaction into
// fresh tables, `rounds` times; the median milliseconds of one transaction.
double sqliteInsertMedianMs(const QString &file, int count, const QByteArray &fields, int rounds);
double postgresInsertMedianMs(const QString &conninfo, int count, const QByteArray &fields, int rounds);

// Reads every record of the zone with the most records, in change order, from the service's own
// tables: the query a change feed from the start amounts to. Median milliseconds over `rounds`.
double sqliteFeedQueryMedianMs(const QString &file, int rounds, int *rowsOut);
double postgresFeedQueryMedianMs(const QString &conninfo, int rounds, int *rowsOut);

}  // namespace rsbench
