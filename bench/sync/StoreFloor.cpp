/*
 * Copies a SQLite store into fresh files and times only the inserting, as a baseline for what such
 * a write costs. storeWriteFloor opens the source read-only, readStore brings its schema and rows
 * into memory, and writeOnce replays them into a new temporary database on each run. The runs
 * share the rows without changing them, so reading is paid once and stays out of the timing. Small
 * owning types free the connections, statements and copied values, which makes their order of
 * declaration matter.
 */
#include "StoreFloor.h"

#include "Timing.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace syncbench {

namespace {

// A handle from a failed open still has to be closed, and closing a null one does nothing.
// sqlite3_close refuses while statements on the connection are unfinalized, so a Database is
// declared ahead of its Statements.
struct Database {
    sqlite3 *db = nullptr;
    ~Database() { sqlite3_close(db); }
};

struct Statement {
    sqlite3_stmt *statement = nullptr;
    ~Statement() { sqlite3_finalize(statement); }
};

struct ValueDeleter {
    void operator()(sqlite3_value *value) const { sqlite3_value_free(value); }
};
using Value = std::unique_ptr<sqlite3_value, ValueDeleter>;

// One table's rows as the store file holds them, in its rows' order.
struct Table {
    std::string name;
    bool entity = false;  // a table of objects (the store's own bookkeeping tables start with "Z_")
    int columns = 0;
    std::vector<std::vector<Value>> rows;
};

// Returns true every time, so that a caller can report and leave in one expression: readStore
// negates it into false, the functions returning a double drop it with a comma and give -1.
bool failed(sqlite3 *db, const char *what)
{
    std::fprintf(stderr, "bench sync: the store floor could not %s: %s\n", what, sqlite3_errmsg(db));
    return true;
}

bool execute(sqlite3 *db, const std::string &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "bench sync: the store floor's \"%s\" failed: %s\n", sql.c_str(), error ? error : "");
    sqlite3_free(error);
    return false;
}

// Quotes a name as an SQL identifier and doubles the quotes inside it: a"b becomes "a""b".
// Unquoted, a table named like a keyword would break the statements built here.
std::string sqlName(const std::string &name)
{
    std::string out = "\"";
    for (const char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + '"';
}

// The schema (tables first, then indexes) and every row of the file's tables.
bool readStore(sqlite3 *source, std::vector<std::string> &schema, std::vector<Table> &tables)
{
    Statement master;
    // Entries without SQL are the indexes SQLite makes itself for UNIQUE and PRIMARY KEY
    // constraints; they come back with their table. The comparison in ORDER BY yields 0 or 1,
    // which puts each index after the table it needs.
    if (sqlite3_prepare_v2(source,
                           "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
                           "ORDER BY type = 'index', rowid",
                           -1, &master.statement, nullptr) != SQLITE_OK)
        return !failed(source, "read the schema");
    while (sqlite3_step(master.statement) == SQLITE_ROW) {
        const std::string type = reinterpret_cast<const char *>(sqlite3_column_text(master.statement, 0));
        const std::string name = reinterpret_cast<const char *>(sqlite3_column_text(master.statement, 1));
        schema.push_back(reinterpret_cast<const char *>(sqlite3_column_text(master.statement, 2)));
        if (type == "table")
            tables.push_back(Table{name, name.rfind("Z_", 0) != 0, 0, {}});
    }
    for (Table &table : tables) {
        Statement rows;
        // A WITHOUT ROWID table has no rowid to sort by, so the first statement fails to prepare
        // and the plain one takes its place.
        if (sqlite3_prepare_v2(source, ("SELECT * FROM " + sqlName(table.name) + " ORDER BY rowid").c_str(), -1, &rows.statement,
                               nullptr) != SQLITE_OK &&
            sqlite3_prepare_v2(source, ("SELECT * FROM " + sqlName(table.name)).c_str(), -1, &rows.statement, nullptr) != SQLITE_OK)
            return !failed(source, "read a table");
        table.columns = sqlite3_column_count(rows.statement);
        while (sqlite3_step(rows.statement) == SQLITE_ROW) {
            std::vector<Value> row;
            row.reserve(std::size_t(table.columns));
            // A column's value lasts only until the next step and is not of the protected kind
            // sqlite3_bind_value requires. The duplicate is both lasting and protected, and keeps
            // the stored type, so integers, blobs and NULLs are written back as they were.
            for (int column = 0; column < table.columns; ++column)
                row.emplace_back(sqlite3_value_dup(sqlite3_column_value(rows.statement, column)));
            table.rows.push_back(std::move(row));
        }
    }
    return true;
}

// One writing of every row into a new file in an empty folder of its own: milliseconds, or a negative
// number.
double writeOnce(const std::vector<std::string> &schema, const std::vector<Table> &tables, int pageSize, std::size_t commits)
{
    // Locals go in reverse order: the inserts are finalized, then the database is closed, and the
    // folder is deleted last, when nothing holds its file open.
    QTemporaryDir folder;
    Database target;
    if (!folder.isValid() ||
        sqlite3_open_v2(QFile::encodeName(folder.filePath(QStringLiteral("floor.sqlite"))).constData(), &target.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        return failed(target.db, "make its file"), -1;
    // The store's durability and cache; its checkpoints run on a thread of their own, so none runs here.
    for (const std::string &pragma : {"PRAGMA page_size=" + std::to_string(pageSize), std::string("PRAGMA journal_mode=WAL"),
                                      std::string("PRAGMA synchronous=FULL"), std::string("PRAGMA cache_size=-16384"),
                                      std::string("PRAGMA wal_autocheckpoint=0")})
        if (!execute(target.db, pragma))
            return -1;
    if (!execute(target.db, "BEGIN"))
        return -1;
    for (const std::string &sql : schema)
        if (!execute(target.db, sql))
            return -1;
    if (!execute(target.db, "COMMIT"))
        return -1;

    std::vector<std::unique_ptr<Statement>> inserts;
    for (const Table &table : tables) {
        std::string sql = "INSERT INTO " + sqlName(table.name) + " VALUES (";
        for (int column = 0; column < table.columns; ++column)
            sql += column == 0 ? "?" : ",?";
        sql += ")";
        // Held by pointer because copying a Statement copies its raw handle: a vector of plain
        // Statements would finalize handles twice when it grew.
        auto insert = std::make_unique<Statement>();
        if (sqlite3_prepare_v2(target.db, sql.c_str(), -1, &insert->statement, nullptr) != SQLITE_OK)
            return failed(target.db, "prepare an insert"), -1;
        inserts.push_back(std::move(insert));
    }

    QElapsedTimer timer;
    timer.start();
    for (std::size_t commit = 0; commit < commits; ++commit) {
        if (!execute(target.db, "BEGIN IMMEDIATE"))
            return -1;
        for (std::size_t t = 0; t < tables.size(); ++t) {
            const Table &table = tables[t];
            // Cuts the table into one slice per commit. 10 rows in 3 commits give 0–3, 3–6 and
            // 6–10; neighbours share a bound, so each row is written exactly once. A table with
            // fewer rows than commits has empty slices in some.
            const std::size_t first = table.rows.size() * commit / commits;
            const std::size_t last = table.rows.size() * (commit + 1) / commits;
            sqlite3_stmt *insert = inserts[t]->statement;
            for (std::size_t r = first; r < last; ++r) {
                for (int column = 0; column < table.columns; ++column)
                    sqlite3_bind_value(insert, column + 1, table.rows[r][std::size_t(column)].get());
                if (sqlite3_step(insert) != SQLITE_DONE)
                    return failed(target.db, "insert a row"), -1;
                sqlite3_reset(insert);
            }
        }
        if (!execute(target.db, "COMMIT"))
            return -1;
    }
    // Read before the destructors run, so the checkpoint that closing the last connection brings
    // is not counted.
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

double storeWriteFloor(const QString &storeFile, int rowsPerCommit, int runs)
{
    Database source;
    if (sqlite3_open_v2(QFile::encodeName(storeFile).constData(), &source.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return failed(source.db, "open the store file"), -1;
    std::vector<std::string> schema;
    std::vector<Table> tables;
    if (!readStore(source.db, schema, tables))
        return -1;
    int pageSize = 4096;
    {
        Statement page;
        if (sqlite3_prepare_v2(source.db, "PRAGMA page_size", -1, &page.statement, nullptr) == SQLITE_OK &&
            sqlite3_step(page.statement) == SQLITE_ROW)
            pageSize = sqlite3_column_int(page.statement, 0);
    }
    std::size_t rows = 0;
    // Rows of objects alone set the number of commits, rounded up: 1,050 of them at 100 per commit
    // make 11. Without any, one commit still writes the other tables. rowsPerCommit must be
    // positive, as it is the divisor.
    std::size_t entityRows = 0;
    for (const Table &table : tables) {
        rows += table.rows.size();
        if (table.entity)
            entityRows += table.rows.size();
    }
    // Each commit takes its share of every table, as each save of a download brings objects of every
    // kind with their base tags.
    const std::size_t commits = std::max<std::size_t>(1, (entityRows + std::size_t(rowsPerCommit) - 1) / std::size_t(rowsPerCommit));

    std::vector<double> took;
    // At least one run is made, so the median below has a value to work on; a single failed run
    // gives up the whole result.
    for (int run = 0; run < std::max(1, runs); ++run) {
        const double once = writeOnce(schema, tables, pageSize, commits);
        if (once < 0)
            return -1;
        took.push_back(once);
    }
    QString each;
    for (const double once : took)
        each += QStringLiteral(" %1").arg(once, 0, 'f', 0);
    std::fprintf(stderr, "bench sync: the store floor wrote %zu rows (%zu of objects) in %zu commits, %zu times (ms):%s\n", rows, entityRows,
                 commits, took.size(), qPrintable(each));
    return benchtiming::median(took);
}

}  // namespace syncbench
