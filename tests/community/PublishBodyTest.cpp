// The body of a publish with its records: every record once, in the order given, however many threads
// wrote them out, and none at all once it would be over the request's size.
#include "community/PublishBody.h"
#include "platform/cloud/RecordCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Makes a "Note" named R.0 followed by annotations R.1, R.2 and so on, so a count of 1 is the note
// alone. The page number equals the index, and the ink cycles through 0, 10, up to 60 bytes;
// neighbours therefore differ in content as well as in length.
QList<cloud::Record> annotations(qsizetype count)
{
    const cloud::RecordZoneID zone = cloud::RecordZoneID::defaultZone();
    QList<cloud::Record> records;
    for (qsizetype i = 0; i < count; ++i) {
        cloud::Record record(i == 0 ? QStringLiteral("Note") : QStringLiteral("Annotation"), cloud::RecordID{QStringLiteral("R.%1").arg(i), zone});
        record.setValue(QStringLiteral("page"), cloud::RecordScalar{cloud::RecordNumber{qint64(i)}});
        // Records of different lengths, so that a run put in the wrong place shows.
        record.setValue(QStringLiteral("drawpoints"), cloud::RecordScalar{QByteArray(int(i % 7) * 10, 'p')});
        records.append(record);
    }
    return records;
}

TEST(PublishBodyTest, CarriesEveryRecordOnceInItsOrderAndTheRestOfTheRequest)
{
    // The counts lie on and around multiples of 128: one below, exact and one above (127, 128,
    // 129), then 257 = 2 × 128 + 1 and 511 = 4 × 128 - 1. Uneven last runs and very short lists
    // are met too.
    for (const qsizetype count : {1, 2, 127, 128, 129, 257, 511, 1000, 1999}) {
        SCOPED_TRACE(count);
        const QList<cloud::Record> records = annotations(count);
        // The limit of 1 << 30 bytes is far above any body made here, so size plays no part. The
        // quotes in the description check that text is escaped.
        const auto body = community::publishBodyWithRecords(records, QStringLiteral("key-0123456789abcdef"), QStringLiteral("R.0"),
                                                            QStringLiteral("a \"described\" note"), 1 << 30);
        ASSERT_TRUE(body);
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(*body, &error).object();
        // Records written out separately and joined with a missing or doubled comma would fail
        // here, before any member is compared.
        ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        // keys() returns the names sorted, so this checks which members there are and not their
        // order in the body.
        EXPECT_EQ(object.keys(), (QStringList{"description", "idempotencyKey", "noteRecordName", "records"}));
        EXPECT_EQ(object.value(QLatin1String("idempotencyKey")).toString(), QStringLiteral("key-0123456789abcdef"));
        EXPECT_EQ(object.value(QLatin1String("noteRecordName")).toString(), QStringLiteral("R.0"));
        EXPECT_EQ(object.value(QLatin1String("description")).toString(), QStringLiteral("a \"described\" note"));
        const QJsonArray sent = object.value(QLatin1String("records")).toArray();
        ASSERT_EQ(sent.size(), count);
        // Objects are compared by content, so the order of members within a record is free, while
        // its position in the array is not.
        for (qsizetype i = 0; i < count; ++i)
            ASSERT_EQ(sent.at(i).toObject(), cloud::recordToJson(records.at(i), cloud::FieldSelection::AllKeys)) << i;
    }
}

TEST(PublishBodyTest, IsNoneOnceOverTheLimit)
{
    for (const qsizetype count : {1, 300, 1000}) {
        SCOPED_TRACE(count);
        const QList<cloud::Record> records = annotations(count);
        const auto whole = community::publishBodyWithRecords(records, QStringLiteral("key-0123456789abcdef"), QStringLiteral("R.0"), {}, 1 << 30);
        ASSERT_TRUE(whole);
        // The limit counts the records' part, up to the last record's closing brace.
        const qsizetype recordsPart = whole->lastIndexOf("],");
        // The limit is inclusive: exactly this size is accepted, and one byte less gives no body
        // at all instead of a shortened one.
        EXPECT_TRUE(community::publishBodyWithRecords(records, QStringLiteral("key-0123456789abcdef"), QStringLiteral("R.0"), {}, recordsPart));
        EXPECT_FALSE(community::publishBodyWithRecords(records, QStringLiteral("key-0123456789abcdef"), QStringLiteral("R.0"), {}, recordsPart - 1));
        // 100 bytes are too few even for the count of 1, so the refusal is also checked far from
        // the boundary.
        EXPECT_FALSE(community::publishBodyWithRecords(records, QStringLiteral("key-0123456789abcdef"), QStringLiteral("R.0"), {}, 100));
    }
}

}  // namespace
