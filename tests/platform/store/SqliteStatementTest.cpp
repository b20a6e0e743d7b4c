// A statement reused row after row: what each row stores is what was bound for it, whatever the row
// before bound at the same positions (a nil after a value, a value after a nil, within one use or across
// a reset).
#include "platform/store/SqliteStatement.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <optional>

using namespace store;

namespace {

struct Bound {
    std::optional<qint64> number;  // nil when empty
    std::optional<QString> text;
};

// Each test gets an empty database in memory. Statements are locals of the test bodies and
// helpers, so they are gone before TearDown closes the connection, which SQLite refuses while one
// is unfinalised.
class SqliteStatementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        ASSERT_TRUE(executeSql(m_db, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, n INTEGER, s TEXT)")).isEmpty());
    }
    void TearDown() override { sqlite3_close(m_db); }

    // Fills positions 2 and 3 and leaves the id at 1 to the caller. Nil is bound explicitly,
    // because SQLite keeps earlier bindings across a reset.
    void bind(SqliteStatement &insert, const Bound &row)
    {
        if (row.number)
            insert.bindInt64(2, *row.number);
        else
            insert.bindNull(2);
        if (row.text)
            insert.bindText(3, *row.text);
        else
            insert.bindNull(3);
    }
    // Reads back through a statement of its own. NULL is asked for first, since SQLite would
    // otherwise return it as the number 0. Parameters count from 1, columns from 0.
    Bound stored(qint64 id)
    {
        SqliteStatement read(m_db, QStringLiteral("SELECT n, s FROM t WHERE id = ?"));
        read.bindInt64(1, id);
        EXPECT_TRUE(read.step());
        Bound row;
        if (!read.isNull(0))
            row.number = read.int64(0);
        if (!read.isNull(1))
            row.text = read.text(1);
        return row;
    }

    sqlite3 *m_db = nullptr;
};

TEST_F(SqliteStatementTest, EachRowStoresWhatWasBoundForItAfterAnyRowBefore)
{
    // Every change of a position between rows: value → nil, nil → value, value → value, nil → nil.
    const std::vector<Bound> rows = {
        {std::nullopt, std::nullopt}, {7, QStringLiteral("seven")}, {std::nullopt, std::nullopt},
        {std::nullopt, QStringLiteral("text only")}, {8, std::nullopt}, {9, QStringLiteral("nine")},
        {10, QStringLiteral("ten")}, {std::nullopt, std::nullopt}, {std::nullopt, std::nullopt},
    };
    SqliteStatement insert(m_db, QStringLiteral("INSERT INTO t (id, n, s) VALUES (?, ?, ?)"));
    ASSERT_TRUE(insert.isValid());
    for (size_t i = 0; i < rows.size(); ++i) {
        insert.bindInt64(1, qint64(i) + 1);
        bind(insert, rows[i]);
        // An INSERT yields no row, so success is read from failed() and not from the result of the
        // step.
        insert.step();
        ASSERT_FALSE(insert.failed()) << insert.errorMessage().toStdString();
        // SQLite rejects new bindings on a statement that has been stepped until it is reset.
        insert.reset();
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const Bound row = stored(qint64(i) + 1);
        EXPECT_EQ(row.number, rows[i].number) << "row " << i;
        EXPECT_EQ(row.text, rows[i].text) << "row " << i;
    }
}

TEST_F(SqliteStatementTest, ANilBoundOverAValueBeforeTheStepIsStoredAsNil)
{
    SqliteStatement insert(m_db, QStringLiteral("INSERT INTO t (id, n, s) VALUES (?, ?, ?)"));
    insert.bindInt64(1, 1);
    insert.bindInt64(2, 5);
    insert.bindText(3, QStringLiteral("gone"));
    // Replaces 5 and "gone" while the statement has not run yet; neither may reach the row.
    bind(insert, {std::nullopt, std::nullopt});
    insert.step();
    ASSERT_FALSE(insert.failed());
    const Bound row = stored(1);
    EXPECT_FALSE(row.number.has_value());
    EXPECT_FALSE(row.text.has_value());
}

TEST_F(SqliteStatementTest, AMovedStatementKeepsWhatIsBound)
{
    SqliteStatement first(m_db, QStringLiteral("INSERT INTO t (id, n, s) VALUES (?, ?, ?)"));
    first.bindInt64(1, 1);
    first.bindInt64(2, 5);
    SqliteStatement moved = std::move(first);
    // The id was bound before the move, the text is bound after it, and the 5 is replaced by nil.
    // Finding the row under id 1 shows that the earlier binding came along.
    moved.bindNull(2);
    moved.bindText(3, QStringLiteral("kept"));
    moved.step();
    ASSERT_FALSE(moved.failed());
    const Bound row = stored(1);
    EXPECT_FALSE(row.number.has_value());
    EXPECT_EQ(row.text, QStringLiteral("kept"));
}

}  // namespace
