/*
 * Checks how QVariants are turned into SQLite storage values, how those values are ordered, and
 * when two object keys are equal. The conversion test runs a table of inputs through
 * toStorageValue. The ordering test sorts one list twice, once in an in-memory SQLite table and
 * once with compareStorageValues, then compares the two index lists, so SQLite itself is the
 * reference for the order. The key test covers equality, hashing and the trip through QVariant.
 */
#include "TestModel.h"

#include "platform/store/predicate/ObjectKey.h"
#include "platform/store/predicate/StorageValue.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QPointF>
#include <QSet>
#include <QUuid>

#include <sqlite3.h>

#include <cmath>
#include <limits>

using namespace store;

namespace {

TEST(StorageValue, ConvertsToTheStorageEncoding)
{
    struct Case {
        QVariant input;
        // Empty means the type has no storage form at all. That differs from an optional holding
        // an invalid QVariant, which is the storage form of null.
        std::optional<QVariant> expected;
    };
    // Unsigned values become qint64 while they fit: 4000000000 does, but 18446744073709551615 is
    // beyond the qint64 maximum and falls back to a double. Dates become UTC milliseconds, so
    // 02:00:01.5 at +02:00 is 00:00:01.5 UTC, or 1500.
    const Case cases[] = {
        {QVariant(), QVariant()},
        {QVariant::fromValue(nullptr), QVariant()},
        {true, QVariant(qint64(1))},
        {false, QVariant(qint64(0))},
        {QVariant::fromValue<short>(-3), QVariant(qint64(-3))},
        {QVariant::fromValue<uint>(4000000000u), QVariant(qint64(4000000000))},
        {QVariant::fromValue<qulonglong>(std::numeric_limits<qulonglong>::max()),
         QVariant(18446744073709551615.0)},
        {1.5f, QVariant(1.5)},
        {std::nan(""), QVariant()},
        {QStringLiteral("x"), QVariant(QStringLiteral("x"))},
        {QString(), QVariant(QString())},
        {QByteArray("ab"), QVariant(QByteArray("ab"))},
        {QDateTime::fromMSecsSinceEpoch(1234, Qt::UTC), QVariant(qint64(1234))},
        {QDateTime::fromString(QStringLiteral("1970-01-01T02:00:01.5+02:00"), Qt::ISODateWithMs),
         QVariant(qint64(1500))},
        {QDateTime(), QVariant()},
        {QUuid(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}")),
         QVariant(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"))},
        {QUuid(), QVariant()},
        {QPointF(1, 2), std::nullopt},
        {QVariant(QVariantList{}), std::nullopt},
    };
    for (const Case &c : cases) {
        const auto converted = toStorageValue(c.input);
        ASSERT_EQ(converted.has_value(), c.expected.has_value()) << c.input.typeName();
        if (converted) {
            // QVariant equality converts between numeric types, so qint64(1) would equal 1.0; the
            // type needs its own check.
            EXPECT_EQ(converted->metaType(), c.expected->metaType()) << c.input.typeName();
            EXPECT_EQ(*converted, *c.expected) << c.input.typeName();
        }
    }
    // An ObjectKey passes through the conversion unchanged instead of being reduced to a number.
    const QVariant key = QVariant::fromValue(ObjectKey{"Note", 3, 0, "S"});
    EXPECT_EQ(toStorageValue(key)->value<ObjectKey>(), key.value<ObjectKey>());
}

TEST(StorageValue, OrdersValuesExactlyAsSqliteDoes)
{
    // Tricky neighbours: integers against reals beyond 2^53, negative zero, surrogate pairs against the top
    // of the BMP, blobs that are prefixes of each other, and every storage class.
    const QVariantList values = {
        QVariant(),
        QVariant(qint64(9007199254740993)),
        QVariant(9007199254740992.0),
        QVariant(qint64(std::numeric_limits<qint64>::max())),
        QVariant(9223372036854775808.0),
        QVariant(qint64(std::numeric_limits<qint64>::min())),
        QVariant(-9223372036854775808.0),
        QVariant(-0.5),
        QVariant(qint64(-1)),
        QVariant(-0.0),
        QVariant(qint64(0)),
        QVariant(3.0),
        QVariant(qint64(3)),
        QVariant(QStringLiteral("\uFFFF")),
        QVariant(QStringLiteral("\U0001F600")),
        QVariant(QStringLiteral("\uE000")),
        QVariant(QStringLiteral("Z")),
        QVariant(QStringLiteral("a")),
        QVariant(QStringLiteral("")),
        QVariant(QByteArray("\x01\x02", 2)),
        QVariant(QByteArray("\x01", 1)),
        QVariant(QByteArray("\xff", 1)),
    };

    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // Column v has no declared type, so SQLite applies no conversion and keeps each value in the
    // class it was bound with.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (i INTEGER, v)", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int i = 0; i < values.size(); ++i) {
        sqlite3_stmt *statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?1, ?2)", -1, &statement, nullptr),
                  SQLITE_OK);
        ASSERT_TRUE(predicatetest::bindStorageValues(statement, {qint64(i), values.at(i)}));
        ASSERT_EQ(sqlite3_step(statement), SQLITE_DONE);
        sqlite3_finalize(statement);
    }
    QList<int> sqliteOrder;
    sqlite3_stmt *statement = nullptr;
    // Ties such as 3.0 and 3 fall back to i, which is the order in which stable_sort leaves equal
    // elements below.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT i FROM t ORDER BY v, i", -1, &statement, nullptr), SQLITE_OK);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        sqliteOrder.append(sqlite3_column_int(statement, 0));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);

    QList<int> ourOrder;
    for (int i = 0; i < values.size(); ++i) {
        ourOrder.append(i);
    }
    std::stable_sort(ourOrder.begin(), ourOrder.end(),
                     [&](int a, int b) { return compareStorageValues(values.at(a), values.at(b)) < 0; });
    EXPECT_EQ(ourOrder, sqliteOrder);

    EXPECT_EQ(compareStorageValues(QVariant(qint64(3)), QVariant(3.0)), 0);
    // As a double, 9007199254740993 would round to 9007199254740992 and the two would look equal.
    EXPECT_GT(compareStorageValues(QVariant(qint64(9007199254740993)), QVariant(9007199254740992.0)), 0);
    // UTF-16 stores U+1F600 as a pair starting with 0xD83D, which is below 0xFFFF, so comparing
    // code units would give the opposite answer.
    EXPECT_LT(compareCodePoints(QStringLiteral("\uFFFF"), QStringLiteral("\U0001F600")), 0);
}

TEST(ObjectKey, EqualityFollowsIdentity)
{
    const ObjectKey saved{"Note", 5, 0, "S1"};
    struct Case {
        ObjectKey other;
        bool equal;
    };
    const Case cases[] = {
        {{"Note", 5, 0, "S1"}, true},    {{"Note", 5, 0, "S2"}, false},  // another store
        {{"Folder", 5, 0, "S1"}, false}, {{"Note", 6, 0, "S1"}, false},
        {{"Note", 0, 5, "S1"}, false},  // unsaved never equals saved
    };
    for (const Case &c : cases) {
        EXPECT_EQ(saved == c.other, c.equal) << c.other.storeIdentifier.toStdString() << c.other.primaryKey;
        EXPECT_EQ(c.other == saved, c.equal);
    }
    // With primary key 0 the third field identifies the object, and the store is ignored.
    const ObjectKey unsaved{"Note", 0, 9, "S1"};
    EXPECT_EQ(unsaved, (ObjectKey{"Note", 0, 9, ""}));
    EXPECT_NE(unsaved, (ObjectKey{"Note", 0, 10, "S1"}));
    EXPECT_NE((ObjectKey{"Note", 0, 0, "S1"}),
              (ObjectKey{"Note", 0, 0, "S1"}));  // invalid keys match nothing
    EXPECT_FALSE((ObjectKey{"Note", 0, 0, "S1"}).isValid());

    // The four keys form two equal pairs. The unsaved pair differs in its store, so the hash must
    // leave the store out there, as equality does.
    const QSet<ObjectKey> set{saved, ObjectKey{"Note", 5, 0, "S1"}, unsaved, ObjectKey{"Note", 0, 9, ""}};
    EXPECT_EQ(set.size(), 2);
    EXPECT_EQ(QVariant::fromValue(saved).value<ObjectKey>(), saved);
}

}  // namespace
