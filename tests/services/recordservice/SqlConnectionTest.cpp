// Each engine's connection keeps its prepared statements per statement text: a statement built at run
// time in a buffer another statement used before runs as written, never as the earlier one.
#include "PostgresConnection.h"
#include "RecordServiceFixture.h"
#include "SqliteConnection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

using rstest::EngineKind;

class SqlConnectionTest : public ::testing::TestWithParam<EngineKind> {
protected:
    void SetUp() override
    {
        if (GetParam() == EngineKind::Sqlite) {
            auto opened = recordservice::SqliteConnection::open(m_folder.filePath(QStringLiteral("records.sqlite")));
            ASSERT_TRUE(opened) << opened.error().reason.toStdString();
            m_connection = std::move(*opened);
            return;
        }
        auto *cluster = rsharness::PostgresCluster::shared();
        if (!cluster)
            GTEST_SKIP() << rsharness::PostgresCluster::unavailableReason().toStdString();
        auto opened = recordservice::PostgresConnection::open(cluster->newDatabase());
        ASSERT_TRUE(opened) << opened.error().reason.toStdString();
        m_connection = std::move(*opened);
    }

    QTemporaryDir m_folder;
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

INSTANTIATE_TEST_SUITE_P(Engines, SqlConnectionTest, ::testing::Values(EngineKind::Sqlite, EngineKind::Postgres), rstest::engineName);

}  // namespace
