/*
 * Exercises a record held in memory, with no service involved. The tests write, fetch-write and
 * remove fields, then compare the list of all keys with the list of keys still to be sent, which
 * move independently. Typed values, the parent reference, the share mark and asset detection are
 * checked on the same kind of record, and each test builds its own, so nothing carries over
 * between them.
 */
#include "platform/cloud/Record.h"
#include "platform/cloud/Database.h"

#include <gtest/gtest.h>

using namespace cloud;

namespace {

Record noteRecord()
{
    return Record(QStringLiteral("Note"), RecordID{QStringLiteral("Note.1"), RecordZoneID::myZone()});
}

}  // namespace

TEST(RecordTest, ChangedKeysFollowSetsAndRemovalsUntilMarkedFetched)
{
    Record record = noteRecord();
    record.setValue(QStringLiteral("name"), RecordScalar{QStringLiteral("Maths")});
    // Both keys are new, and "name" comes before "order" both by insertion and by alphabet, so the
    // list below fits either ordering.
    record.setValue(QStringLiteral("order"), RecordScalar{RecordNumber{2.5}});
    EXPECT_EQ(record.changedKeys(), (QStringList{"name", "order"}));

    record.markFetched();
    EXPECT_TRUE(record.changedKeys().isEmpty());
    EXPECT_EQ(record.allKeys(), (QStringList{"name", "order"}));

    record.removeValue(QStringLiteral("order"));
    // Removing a key the record never had leaves no trace: only "order" counts as changed
    // afterwards.
    record.removeValue(QStringLiteral("absent"));
    EXPECT_EQ(record.changedKeys(), QStringList{"order"});
    EXPECT_EQ(record.allKeys(), QStringList{"name"});
    EXPECT_FALSE(record.value(QStringLiteral("order")).has_value());
}

TEST(RecordTest, IntegersStayExactAndListsHoldScalars)
{
    Record record = noteRecord();
    // 2^62 + 1 needs 63 bits. Doubles of that size lie 1024 apart, so a trip through a double
    // would give 2^62 and fail the comparison.
    const qint64 big = (qint64(1) << 62) + 1;
    record.setValue(QStringLiteral("n"), RecordScalar{RecordNumber{big}});
    const RecordValue stored = *record.value(QStringLiteral("n"));
    const auto *number = scalarAs<RecordNumber>(stored);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(std::get<qint64>(*number), big);

    record.setValue(QStringLiteral("l"), QList<RecordScalar>{QStringLiteral("a"), QByteArray("b")});
    const RecordValue list = *record.value(QStringLiteral("l"));
    // A list is no scalar, so the answer is null and not its first element.
    EXPECT_EQ(scalarAs<QString>(list), nullptr);
    EXPECT_EQ(std::get<QList<RecordScalar>>(*record.value(QStringLiteral("l"))).size(), 2);
}

TEST(RecordTest, ParentAndShareRootAreKeptApartFromFields)
{
    Record record = noteRecord();
    const Reference parent{RecordID{QStringLiteral("FolderGroup.1"), RecordZoneID::myZone()},
                           Reference::Action::None};
    record.setParent(parent);
    record.setShareRoot(true);
    EXPECT_EQ(record.parent(), parent);
    EXPECT_TRUE(record.isShareRoot());
    EXPECT_TRUE(record.allKeys().isEmpty());
    EXPECT_STREQ(kSharedChangesSubscriptionID, "shared-changes");
    EXPECT_STREQ(kPrivateChangesSubscriptionID, "private-changes");
}

// A fetched record's assets are downloaded only when it holds one, alone or in a list.
TEST(RecordTest, HoldsAssetsOnlyWithAnAssetAloneOrInAList)
{
    const Asset asset{QString(), QString(64, QLatin1Char('a')), 3};
    const struct {
        const char *name;
        std::optional<RecordValue> value;
        bool holds;
    } cases[] = {
        {"no fields", std::nullopt, false},
        {"scalars", RecordValue{RecordScalar{QStringLiteral("ink")}}, false},
        {"a list without assets", RecordValue{QList<RecordScalar>{QStringLiteral("a"), QByteArray("b")}}, false},
        {"an asset", RecordValue{RecordScalar{asset}}, true},
        {"an asset in a list", RecordValue{QList<RecordScalar>{QStringLiteral("a"), asset}}, true},
    };
    for (const auto &each : cases) {
        Record record = noteRecord();
        // Every row has this plain field too, so "no fields" really means one string and nothing
        // more.
        record.setValue(QStringLiteral("name"), RecordScalar{QStringLiteral("Maths")});
        if (each.value)
            record.setFetchedValue(QStringLiteral("value"), *each.value);
        EXPECT_EQ(record.holdsAssets(), each.holds) << each.name;
    }
}

TEST(RecordTest, AFetchedValueIsNoChangeToSend)
{
    Record record = noteRecord();
    // Unlike setValue, this leaves the key out of the changed ones.
    record.setFetchedValue(QStringLiteral("name"), RecordScalar{QStringLiteral("Maths")});
    EXPECT_TRUE(record.changedKeys().isEmpty());
    EXPECT_EQ(record.allKeys(), QStringList{"name"});
}
