/*
 * Checks how records and errors are turned into the service's JSON and read back. Records are
 * built in memory, written by recordToJson() and compared with what recordFromJson() returns, or
 * JSON literals are fed in to see what is accepted. Both readers give an optional result, empty
 * when the shape is wrong, so tests assert it before looking inside.
 */
#include "platform/cloud/RecordCoding.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace cloud;

namespace {

// Malformed text yields an empty object instead of a failure, so a literal has to be valid JSON to
// reach the check it is meant for.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

TEST(RecordCodingTest, EveryFieldTypeSurvivesTheTripThroughTheServiceForm)
{
    Record record(QStringLiteral("Annotation"), RecordID{QStringLiteral("Annotation.1"), RecordZoneID::myZone()});
    // A double would round this to 9007199254740992, so the value shows whether the integer passes
    // through one on the way.
    record.setValue(QStringLiteral("big"), RecordScalar{RecordNumber{qint64(9007199254740993)}});  // beyond 2^53
    record.setValue(QStringLiteral("width"), RecordScalar{RecordNumber{2.5}});
    record.setValue(QStringLiteral("text"), RecordScalar{QStringLiteral("ünïcode")});
    record.setValue(QStringLiteral("when"), RecordScalar{QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC)});
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end.
    record.setValue(QStringLiteral("points"), RecordScalar{QByteArray("\x00\x01\xff", 3)});
    record.setValue(QStringLiteral("pdf"), RecordScalar{Asset{QString(), QString(64, QLatin1Char('a')), 42}});
    record.setValue(QStringLiteral("note"),
                    RecordScalar{Reference{RecordID{QStringLiteral("Note.1"), RecordZoneID::myZone()},
                                           Reference::Action::DeleteSelf}});
    record.setValue(QStringLiteral("tags"), QList<RecordScalar>{QStringLiteral("a"), RecordNumber{qint64(1)}});
    // The parent is kept apart from the fields, so the loop over keys below does not cover it and
    // it is compared by itself.
    record.setParent(Reference{RecordID{QStringLiteral("Note.1"), RecordZoneID::myZone()}, Reference::Action::None});

    const QJsonObject json = recordToJson(record, FieldSelection::AllKeys);
    const auto back = recordFromJson(json);
    ASSERT_TRUE(back);
    // Compared first, since the loop walks the original's keys and would not notice an extra one
    // in the copy.
    EXPECT_EQ(back->allKeys(), record.allKeys());
    for (const QString &key : record.allKeys())
        EXPECT_EQ(back->value(key), record.value(key)) << key.toStdString();
    EXPECT_EQ(back->parent(), record.parent());
    EXPECT_TRUE(back->changedKeys().isEmpty()) << "a record read from the service has no changes of its own";
    // The round trip cannot tell how the integer was written. This pins the form: a decimal string
    // under "value", not a JSON number.
    EXPECT_EQ(json.value(QLatin1String("fields")).toObject().value(QLatin1String("big")).toObject().value(QLatin1String("value")),
              QJsonValue(QStringLiteral("9007199254740993")));
}

TEST(RecordCodingTest, ASaveOfChangedKeysSendsOnlyThoseAndRemovedOnesAsNull)
{
    Record record(QStringLiteral("Note"), RecordID{QStringLiteral("Note.1"), RecordZoneID::myZone()});
    record.setValue(QStringLiteral("title"), RecordScalar{QStringLiteral("kept")});
    record.setValue(QStringLiteral("cover"), RecordScalar{QStringLiteral("old")});
    // Makes title and cover count as unchanged. The two edits that follow then leave cover and
    // pages as the changed keys, so title must be missing from the JSON.
    record.markFetched();
    record.setValue(QStringLiteral("pages"), RecordScalar{RecordNumber{qint64(2)}});
    record.removeValue(QStringLiteral("cover"));
    record.setRecordChangeTag(QStringLiteral("tag-7"));
    const QJsonObject json = recordToJson(record, FieldSelection::ChangedKeys);
    const QJsonObject fields = json.value(QLatin1String("fields")).toObject();
    // QJsonObject returns its keys sorted, whatever the order of the edits.
    EXPECT_EQ(fields.keys(), (QStringList{"cover", "pages"}));
    // A missing key would read as undefined, for which isNull() is false, so this proves that the
    // removal is sent explicitly.
    EXPECT_TRUE(fields.value(QLatin1String("cover")).isNull());
    EXPECT_EQ(json.value(QLatin1String("recordChangeTag")), QJsonValue(QStringLiteral("tag-7")));
}

TEST(RecordCodingTest, AnAnswerOfTheWrongShapeIsRefusedNotGuessed)
{
    // Among the refused shapes are a zone without an owner, an integer sent as a number or with
    // trailing text, a two-character sha256, an unknown reference action, a list inside a list and
    // a fractional date. Fields given as null are refused too, while leaving them out is accepted
    // below.
    const char *const bad[] = {
        R"({"recordType":"Note","fields":{}})",  // no ID
        R"({"recordType":"Note","recordID":{"recordName":"N","zoneID":{"zoneName":"myZone"}},"fields":{}})",
        R"({"recordType":"Note","recordID":{"recordName":"N","zoneID":{"zoneName":"myZone","ownerName":"o"}},"fields":[]})",
        R"({"recordType":"Note","recordID":{"recordName":"N","zoneID":{"zoneName":"myZone","ownerName":"o"}},"fields":null})",
        R"({"recordType":"Note","recordID":{"recordName":"N","zoneID":{"zoneName":"myZone","ownerName":"o"}},"fields":{"a":{"type":"int64","value":12}}})",
        R"({"recordType":"Note","recordID":{"recordName":"N","zoneID":{"zoneName":"myZone","ownerName":"o"}},"fields":{"a":{"type":"int64","value":"12x"}}})",
        R"({"recordType":"Note","recordID":{"recordName":"N","zoneID":{"zoneName":"myZone","ownerName":"o"}},"fields":{"a":{"type":"bytes","value":"not base64!"}}})",
        R"({"recordType":"Note","recordID":{"recordName":"N","zoneID":{"zoneName":"myZone","ownerName":"o"}},"fields":{"a":{"type":"asset","value":{"sha256":"ab","size":1}}}})",
        R"({"recordType":"Note","recordID":{"recordName":"N","zoneID":{"zoneName":"myZone","ownerName":"o"}},"fields":{"a":{"type":"reference","value":{"recordName":"M","action":"cascade"}}}})",
        R"({"recordType":"Note","recordID":{"recordName":"N","zoneID":{"zoneName":"myZone","ownerName":"o"}},"fields":{"a":{"type":"list","value":[{"type":"list","value":[]}]}}})",
        R"({"recordType":"Note","recordID":{"recordName":"N","zoneID":{"zoneName":"myZone","ownerName":"o"}},"fields":{"a":{"type":"date","value":1.5}}})",
        R"({"recordType":"Note","recordID":{"recordName":"N","zoneID":{"zoneName":"myZone","ownerName":"o"}},"fields":{},"parent":"N"})",
        R"({"recordType":"Note","recordID":{"recordName":"N","zoneID":{"zoneName":"myZone","ownerName":"o"}},"fields":{},"created":{"userRecordName":"_a"}})",
    };
    for (const char *json : bad)
        EXPECT_FALSE(recordFromJson(parse(json))) << json;
    // A modify answer without fields is a record with none.
    const auto bare = recordFromJson(parse(
        R"({"recordType":"Note","recordID":{"recordName":"N","zoneID":{"zoneName":"myZone","ownerName":"o"}},"recordChangeTag":"t1"})"));
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->allKeys().isEmpty());
    EXPECT_EQ(bare->recordChangeTag(), QStringLiteral("t1"));
}

TEST(RecordCodingTest, ErrorsCarryTheirCodeRetryAfterAndFailedItems)
{
    const auto error = errorFromJson(parse(R"({"code":2,"reason":"partial","items":[
        {"recordID":{"recordName":"N","zoneID":{"zoneName":"myZone","ownerName":"__currentUser__"}},"code":14,"reason":"changed",
         "serverRecord":{"recordType":"Note","recordID":{"recordName":"N","zoneID":{"zoneName":"myZone","ownerName":"__currentUser__"}},
                         "fields":{"title":{"type":"string","value":"theirs"}},"recordChangeTag":"t2"}}]})"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, ErrorCode::PartialFailure);
    // Items are looked up by the whole record ID. The owner in the JSON is the current user's
    // marker, which is what myZone() uses, so the two match.
    const ItemError *item = error->itemFor(RecordID{QStringLiteral("N"), RecordZoneID::myZone()});
    ASSERT_TRUE(item);
    EXPECT_EQ(item->code, ErrorCode::ServerRecordChanged);
    ASSERT_TRUE(item->serverRecord);
    EXPECT_EQ(item->serverRecord->recordChangeTag(), QStringLiteral("t2"));

    const auto limited = errorFromJson(parse(R"({"code":7,"reason":"slow down","retryAfter":1.5})"));
    ASSERT_TRUE(limited);
    EXPECT_TRUE(limited->isRetryable());
    EXPECT_EQ(limited->retryAfterSeconds, 1.5);
    // An error with a code is read even when it is not retryable; the next line shows that without
    // a code there is no error object at all.
    EXPECT_FALSE(errorFromJson(parse(R"({"code":9,"reason":"who"})"))->isRetryable());
    EXPECT_FALSE(errorFromJson(parse(R"({"reason":"no code"})")));
}

}  // namespace
