// Each engine's connection: prepared statements kept per statement text; statements queued inside a
// write transaction (sent together where the engine is across a network); commits brought to disk in
// groups.
#include "PostgresConnection.h"
#include "RecordServiceFixture.h"
#include "SqliteConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

using rstest::EngineKind;

using recordservice::Durability;

class SqlConnectionTest : public ::testing::TestWithParam<EngineKind> {
protected:
    void SetUp() override
    {
        if (GetParam() == EngineKind::Postgres) {
            auto *cluster = rsharness::PostgresCluster::shared();
            if (!cluster)
                GTEST_SKIP() << rsharness::PostgresCluster::unavailableReason().toStdString();
            m_conninfo = cluster->newDatabase();
        }
        m_connection = open();
    }

    std::unique_ptr<recordservice::SqlConnection> open(Durability durability = Durability::EachCommit)
    {
        if (GetParam() == EngineKind::Sqlite) {
            auto opened = recordservice::SqliteConnection::open(m_folder.filePath(QStringLiteral("records.sqlite")), durability);
            EXPECT_TRUE(opened) << opened.error().reason.toStdString();
            return opened ? std::move(*opened) : nullptr;
        }
        auto opened = recordservice::PostgresConnection::open(m_conninfo, durability);
        EXPECT_TRUE(opened) << opened.error().reason.toStdString();
        return opened ? std::move(*opened) : nullptr;
    }

    qint64 count(recordservice::SqlConnection &connection, const char *sql)
    {
        auto rows = connection.run(sql);
        EXPECT_TRUE(rows) << rows.error().reason.toStdString();
        return rows && !rows->isEmpty() ? rows->first().integer(0) : -1;
    }

    QTemporaryDir m_folder;
    QString m_conninfo;
    std::unique_ptr<recordservice::SqlConnection> m_connection;
};

TEST_P(SqlConnectionTest, AStatementWrittenWhereAnotherWasRunsAsWritten)
{
    ASSERT_TRUE(m_connection->run("CREATE TABLE t (k BIGINT PRIMARY KEY, v TEXT)"));
    ASSERT_TRUE(m_connection->run("INSERT INTO t (k, v) VALUES (1, 'one'), (2, 'two')"));
    char buffer[96];
    for (const int key : {1, 2, 1}) {
        SCOPED_TRACE(key);
        std::snprintf(buffer, sizeof buffer, "SELECT v FROM t WHERE k = %d", key);
        auto rows = m_connection->run(buffer);
        ASSERT_TRUE(rows) << rows.error().reason.toStdString();
        ASSERT_EQ(rows->size(), 1);
        EXPECT_EQ(rows->first().text(0), key == 1 ? QStringLiteral("one") : QStringLiteral("two"));
    }
    // The same text from another buffer finds the statement prepared before.
    const QByteArray copy("SELECT v FROM t WHERE k = 2");
    auto rows = m_connection->run(copy.constData());
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->first().text(0), QStringLiteral("two"));
}

// A write queued behind others that fails takes the whole transaction with it, wherever the failure
// shows (at once, or with the commit on an engine that sends the queue later); the connection then
// serves the next transaction as usual.
TEST_P(SqlConnectionTest, AQueuedWriteThatFailsLeavesNothingOfItsTransaction)
{
    ASSERT_TRUE(m_connection->run("CREATE TABLE t (k BIGINT PRIMARY KEY, v TEXT)"));
    {
        ASSERT_TRUE(m_connection->beginWrite());
        recordservice::TransactionGuard guard(*m_connection);
        bool failed = false;
        for (const qint64 key : {1, 2, 1, 3}) {
            if (!m_connection->queue("INSERT INTO t (k, v) VALUES ($1, 'x')", {key}))
                failed = true;
        }
        if (!failed)
            failed = !guard.commit();
        EXPECT_TRUE(failed) << "the second row 1 is refused";
    }
    EXPECT_EQ(count(*m_connection, "SELECT COUNT(*) FROM t"), 0);
    ASSERT_TRUE(m_connection->beginWrite());
    recordservice::TransactionGuard guard(*m_connection);
    ASSERT_TRUE(m_connection->queue("INSERT INTO t (k, v) VALUES ($1, 'x')", {qint64(4)}));
    ASSERT_TRUE(guard.commit());
    EXPECT_EQ(count(*m_connection, "SELECT COUNT(*) FROM t"), 1);
}

// A queued read sees the queued writes before it, and its rows are there once the next statement has
// run; a queued statement new to the connection is prepared on the way.
TEST_P(SqlConnectionTest, AQueuedReadHasItsRowsOnceTheNextStatementHasRun)
{
    ASSERT_TRUE(m_connection->run("CREATE TABLE t (k BIGINT PRIMARY KEY, v TEXT)"));
    ASSERT_TRUE(m_connection->beginWrite());
    recordservice::TransactionGuard guard(*m_connection);
    recordservice::SqlRows first;
    recordservice::SqlRows second;
    ASSERT_TRUE(m_connection->queue("INSERT INTO t (k, v) VALUES ($1, $2)", {qint64(1), QStringLiteral("one")}));
    ASSERT_TRUE(m_connection->queue("SELECT v FROM t WHERE k = $1", {qint64(1)}, &first));
    ASSERT_TRUE(m_connection->queue("INSERT INTO t (k, v) VALUES ($1, $2)", {qint64(2), QStringLiteral("two")}));
    ASSERT_TRUE(m_connection->queue("SELECT v FROM t WHERE k = $1", {qint64(2)}, &second));
    EXPECT_EQ(count(*m_connection, "SELECT COUNT(*) FROM t"), 2);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.first().text(0), QStringLiteral("one"));
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second.first().text(0), QStringLiteral("two"));
    ASSERT_TRUE(guard.commit());
}

// With grouped syncs a commit is held until a sync has brought it to disk, and every hold is let go, in
// the order of its commits; a read commits nothing, so nothing waits behind it.
TEST_P(SqlConnectionTest, GroupedSyncsReleaseEachCommitInOrderAndHoldNoRead)
{
    m_connection.reset();
    auto grouped = open(Durability::GroupedSyncs);
    ASSERT_TRUE(grouped);
    ASSERT_TRUE(grouped->run("CREATE TABLE t (k BIGINT PRIMARY KEY)"));
    auto settle = [&] {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000 && grouped->holdUntilDurable([] {}))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    settle();
    EXPECT_FALSE(grouped->holdUntilDurable([] { ADD_FAILURE() << "nothing was held"; }));
    QList<int> released;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(grouped->beginWrite());
        recordservice::TransactionGuard guard(*grouped);
        ASSERT_TRUE(grouped->queue("INSERT INTO t (k) VALUES ($1)", {qint64(i)}));
        ASSERT_TRUE(guard.commit());
        EXPECT_TRUE(grouped->holdUntilDurable([&released, i] { released.append(i); })) << i;
    }
    EXPECT_EQ(count(*grouped, "SELECT COUNT(*) FROM t"), 3);
    QElapsedTimer clock;
    clock.start();
    while (released.size() < 3 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(released, (QList<int>{0, 1, 2}));
    EXPECT_FALSE(grouped->holdUntilDurable([] { ADD_FAILURE() << "a read holds nothing"; }));
}

// A connection lost inside a transaction is not opened again for what follows: the statements after
// the loss would otherwise commit on their own, without those before it.
TEST_P(SqlConnectionTest, AConnectionLostInsideATransactionFailsTheRestOfIt)
{
    if (GetParam() != EngineKind::Postgres)
        GTEST_SKIP() << "a connection of its own to lose";
    ASSERT_TRUE(m_connection->run("CREATE TABLE t (k BIGINT PRIMARY KEY)"));
    const qint64 backend = count(*m_connection, "SELECT pg_backend_pid()");
    ASSERT_TRUE(m_connection->beginWrite());
    {
        recordservice::TransactionGuard guard(*m_connection);
        ASSERT_TRUE(m_connection->run("INSERT INTO t (k) VALUES (1)"));
        auto other = open();
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->run("SELECT pg_terminate_backend($1)", {backend}));
        const bool written = m_connection->run("INSERT INTO t (k) VALUES (2)") && m_connection->queue("INSERT INTO t (k) VALUES (3)") && guard.commit();
        EXPECT_FALSE(written);
        EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM t"), 0);
    }
    // Outside a transaction, the next statement opens it again.
    EXPECT_EQ(count(*m_connection, "SELECT COUNT(*) FROM t"), 0);
}

// A write committed without waiting for the disk and then flushed in the same round trip: its rows
// are there, a failing statement among them leaves none of them, the connection's own commits still
// wait for the disk, and it goes on serving.
TEST_P(SqlConnectionTest, ACommitWaitingForItsFlushAfterwardsIsWholeOrNothing)
{
    if (GetParam() != EngineKind::Postgres)
        GTEST_SKIP() << "PostgreSQL's own way of committing";
    auto *postgres = dynamic_cast<recordservice::PostgresConnection *>(m_connection.get());
    ASSERT_TRUE(postgres);
    ASSERT_TRUE(m_connection->run("CREATE TABLE t (k BIGINT PRIMARY KEY)"));
    auto other = open();
    ASSERT_TRUE(other);
    struct Case {
        const char *what;
        QList<qint64> keys;
        bool commits;
        qint64 rowsAfter;
    };
    const Case cases[] = {
        {"two new rows", {1, 2}, true, 2},
        {"a new row and one already there", {3, 1}, false, 2},
        {"one more", {4}, true, 3},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(postgres->beginWriteCommittingUnflushed()) << c.what;
        for (qint64 key : c.keys)
            ASSERT_TRUE(m_connection->queue("INSERT INTO t (k) VALUES ($1)", {key})) << c.what;
        const recordservice::Status committed = postgres->commitAndWaitForFlush();
        EXPECT_EQ(bool(committed), c.commits) << c.what;
        if (!committed)
            m_connection->rollback();
        EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM t"), c.rowsAfter) << c.what;
        auto setting = m_connection->run("SHOW synchronous_commit");
        ASSERT_TRUE(setting && setting->size() == 1) << c.what;
        EXPECT_EQ(setting->first().text(0), QStringLiteral("on")) << c.what << ": only its own transaction skips the wait";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SqlConnectionTest, ::testing::Values(EngineKind::Sqlite, EngineKind::Postgres), rstest::engineName);

}  // namespace
