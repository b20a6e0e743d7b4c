// The text reader of the service's JSON against the document reader: for every text, the same record
// (or none) and the same page as reading the platform's JSON document gives.
#include "platform/cloud/RecordTextCoding.h"
#include "platform/cloud/RecordCoding.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace cloud;

namespace {

// Everything a record holds, as one comparable JSON value (fields as the service form writes them).
QJsonValue describe(const std::optional<Record> &record)
{
    // A refused text becomes JSON null, which equals another refusal but never the object that
    // describes a record.
    if (!record)
        return QJsonValue(QJsonValue::Null);
    // All keys are written, not just changed ones, because fields that came from the service need
    // not count as changed.
    QJsonObject out = recordToJson(*record, FieldSelection::AllKeys);
    out.insert(QStringLiteral("zone"),
               record->recordID().zoneID.zoneName + u'/' + record->recordID().zoneID.ownerName);
    // A stamp without a valid time gets -1, so a missing time cannot pass for the epoch, which is
    // 0. Milliseconds such as 1798607857177 fit a double exactly.
    auto stamp = [](const Record::Stamp &s) {
        return QJsonArray{s.userRecordName,
                          s.timestamp.isValid() ? double(s.timestamp.toMSecsSinceEpoch()) : -1.0};
    };
    out.insert(QStringLiteral("created"), stamp(record->created()));
    out.insert(QStringLiteral("modified"), stamp(record->modified()));
    // The changed keys are part of the comparison, so a reader that stored fields as local edits
    // would differ from one that stored them as fetched, even with equal values.
    out.insert(QStringLiteral("changed"), QJsonArray::fromStringList(record->changedKeys()));
    // Numbers keep whether they were whole (the service form writes both as JSON numbers or strings).
    QJsonArray kinds;
    // Each entry is the index of the value's alternative, a colon, and for a number the index of
    // its own alternative. A string therefore ends in the colon, and a whole 12 differs from a
    // double 12. The entries carry no key names, so they match only if both records list their
    // keys in the same order.
    for (const QString &key : record->allKeys())
        kinds.append(QString::number(record->value(key)->index()) + u':' +
                     (cloud::scalarAs<RecordNumber>(*record->value(key))
                          ? QString::number(cloud::scalarAs<RecordNumber>(*record->value(key))->index())
                          : QString()));
    out.insert(QStringLiteral("kinds"), kinds);
    return out;
}

// What the document reader makes of the text as a value (a text that is not JSON: no record).
std::optional<Record> throughDocument(const QByteArray &json)
{
    QJsonParseError error;
    // The brackets let the text be any JSON value, such as the bare string of one case, since a
    // document has an object or an array at its top. They cost one level of nesting: the case with
    // 1022 arrays is 1023 deep as text, counting the record's own object, and 1024 deep here.
    const QJsonDocument document = QJsonDocument::fromJson('[' + json + ']', &error);
    // The size matters as well as the error: an empty text turns into "[]", which parses without
    // error but holds no value, and a text with a comma at its top level would give two. Both
    // count as no record.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    // JSON that parses can still have the wrong shape for a record, in which case this returns
    // nothing too.
    return recordFromJson(document.array().at(0));
}

// Pastes raw JSON into a valid Annotation record, without checking or escaping it, so that a case
// can be malformed at exactly one place. The first argument lands inside the braces of "fields";
// the second follows them and so has to bring its own leading comma. With nothing and
// `,"parent":"Note.1"` the text ends in `"fields":{},"parent":"Note.1"}`.
QByteArray recordWith(const QByteArray &fields, const QByteArray &rest = {})
{
    return R"({"recordType":"Annotation","recordID":{"recordName":"Annotation.1","zoneID":{"zoneName":"libraryMirror","ownerName":"__currentUser__"}},"fields":{)" +
           fields + "}" + rest + "}";
}

// One text and what should come of it. The name also becomes part of the test's name, where
// everything but letters and digits turns into an underscore, so two names must still differ after
// that.
struct TextCase {
    const char *name;
    QByteArray json;
    bool reads;  // whether a record comes out
    // Malformed text the document reader lets pass, which the text reader refuses.
    bool documentIsLenient = false;
};

// Carries no state of its own; each test gets its row through GetParam.
class RecordTextCodingTest : public ::testing::TestWithParam<TextCase> {};

// Checks each text twice: against the outcome written in its row and against the other reader.
// Comparison alone would not do, since two readers that refuse everything agree perfectly.
TEST_P(RecordTextCodingTest, ReadsEveryTextAsTheDocumentReaderDoes)
{
    const TextCase &each = GetParam();
    const auto expected = throughDocument(each.json);
    const auto read = recordFromJsonText(each.json);
    EXPECT_EQ(read.has_value(), each.reads) << each.json.toStdString();
    // A lenient row turns the comparison around. The document reader must give a record while the
    // row's false makes the text reader give none, so the row fails as soon as either of them
    // changes its mind.
    if (each.documentIsLenient)
        EXPECT_TRUE(expected) << "the document reader reads it";
    else
        EXPECT_EQ(describe(read), describe(expected)) << each.json.toStdString();
}

// Covers date, int64, double, string, reference, bytes, asset and list in one record. The int64
// travels as a string because 9007199254740993 is 2^53 + 1, which a double cannot hold. "parent"
// appears both as a field and as a member of the record, with different actions, and "type" is
// also the key of a field, so a reader that loses track of its level mixes them up. The page cases
// below reuse this text.
const QByteArray kServiceRecord =
    R"({"recordType":"Annotation","recordID":{"recordName":"Annotation.7","zoneID":{"ownerName":"__currentUser__","zoneName":"libraryMirror"}},)"
    R"("fields":{"added":{"type":"date","value":1798607855838},"big":{"type":"int64","value":"9007199254740993"},)"
    R"("order":{"type":"double","value":820300.65623},"type":{"type":"string","value":"/BeautyInk"},)"
    R"("parent":{"type":"reference","value":{"action":"deleteSelf","recordName":"AnnotationGroup.1"}},)"
    R"("points":{"type":"bytes","value":"AAH/"},"pdf":{"type":"asset","value":{"sha256":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","size":42}},)"
    R"("tags":{"type":"list","value":[{"type":"string","value":"a"},{"type":"int64","value":"1"}]}},)"
    R"("parent":{"recordName":"AnnotationGroup.1","action":"none"},"recordChangeTag":"rt",)"
    R"("created":{"userRecordName":"_9a15","timestamp":1798607857177},"modified":{"userRecordName":"_9a15","timestamp":1798607857178}})";

// The rows go from accepted forms through well-formed JSON of the wrong shape to malformed text.
// One bad field costs the whole record, while a null field is merely left out. Of members given
// twice the last counts, so an unreadable "a" followed by a good one reads, but a good one
// followed by a bad one does not. Numbers that a double cannot hold are refused at both ends:
// 1e400, and 1e-400 instead of becoming zero. With 1024 arrays inside the record the text is 1025
// deep and refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, RecordTextCodingTest,
    ::testing::Values(
        TextCase{"the service's own form", kServiceRecord, true},
        TextCase{
            "whitespace everywhere",
            " \n\t{ \"recordType\" : \"Note\" , \"recordID\" : { \"recordName\" : \"Note.1\" , \"zoneID\" : "
            "{ \"zoneName\" : \"z\" , \"ownerName\" : \"\" } } , \"fields\" : { } }\r\n",
            true},
        TextCase{"escapes in strings",
                 recordWith(
                     R"("t":{"type":"string","value":"a\"b\\c\/d\b\f\n\r\t\u00e9\u20AC\ud83d\ude00\u0000"})"),
                 true},
        TextCase{"raw UTF-8",
                 recordWith("\"t\":{\"type\":\"string\",\"value\":\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"}"),
                 true},
        TextCase{"an escaped key", recordWith(R"("\u0074ype":{"type":"string","value":"x"})"), true},
        TextCase{
            "numbers in other forms",
            recordWith(
                R"("a":{"type":"date","value":1.5e3},"b":{"type":"double","value":-0.0},"c":{"type":"double","value":1E+2},"d":{"type":"double","value":1.25e-300})"),
            true},
        TextCase{"a number too small for a double", recordWith(R"("a":{"type":"double","value":1e-400})"),
                 false},
        TextCase{"a date past the range", recordWith(R"("a":{"type":"date","value":9000000000000001})"),
                 false},
        TextCase{"a date with a fraction", recordWith(R"("a":{"type":"date","value":1.5})"), false},
        TextCase{"a number too large for a double", recordWith(R"("a":{"type":"double","value":1e400})"),
                 false},
        TextCase{"an int64 that is no number", recordWith(R"("a":{"type":"int64","value":"12x"})"), false},
        TextCase{"an int64 written as a number", recordWith(R"("a":{"type":"int64","value":12})"), false},
        TextCase{"a value before its type", recordWith(R"("a":{"value":"x","type":"string"})"), true},
        TextCase{"an unknown type", recordWith(R"("a":{"type":"colour","value":"x"})"), false},
        TextCase{"a list holding a list",
                 recordWith(R"("a":{"type":"list","value":[{"type":"list","value":[]}]})"), false},
        TextCase{"a field that is no object", recordWith(R"("a":"x")"), false},
        TextCase{"a null field is left out", recordWith(R"("a":null,"b":{"type":"string","value":"x"})"),
                 true},
        TextCase{"bad base64", recordWith(R"("a":{"type":"bytes","value":"!!"})"), false},
        TextCase{"an asset with a short hash",
                 recordWith(R"("a":{"type":"asset","value":{"sha256":"ab","size":1}})"), false},
        TextCase{"a reference without a name",
                 recordWith(R"("a":{"type":"reference","value":{"recordName":"","action":"none"}})"), false},
        TextCase{"members it does not know, nested",
                 recordWith({}, R"(,"extra":[1,{"a":[true,false,null,"x"]},[[]]])"), true},
        TextCase{"a member given twice counts as its last",
                 recordWith(R"("a":{"type":"int64","value":"x"},"a":{"type":"int64","value":"5"})",
                            R"(,"recordType":"Note")"),
                 true},
        TextCase{"a good field then null", recordWith(R"("a":{"type":"string","value":"x"},"a":null)"), true},
        TextCase{"a good field then a bad one",
                 recordWith(R"("a":{"type":"string","value":"x"},"a":{"type":"string","value":1})"), false},
        TextCase{
            "no fields at all",
            R"({"recordType":"Note","recordID":{"recordName":"Note.1","zoneID":{"zoneName":"z","ownerName":"o"}}})",
            true},
        TextCase{"fields that are no object", recordWith({}).replace("\"fields\":{}", "\"fields\":[]"),
                 false},
        TextCase{"a parent that is no object", recordWith({}, R"(,"parent":"Note.1")"), false},
        TextCase{"a tag that is no string", recordWith({}, R"(,"recordChangeTag":5)"), false},
        TextCase{"a stamp without a user", recordWith({}, R"(,"created":{"timestamp":5})"), false},
        TextCase{
            "an empty record type",
            R"({"recordType":"","recordID":{"recordName":"Note.1","zoneID":{"zoneName":"z","ownerName":"o"}}})",
            false},
        TextCase{"a value that is no object", R"("Note")", false},
        TextCase{"nesting as deep as the limit",
                 recordWith({}, ",\"x\":" + QByteArray(1022, '[') + QByteArray(1022, ']')), true},
        TextCase{"nesting past the limit",
                 recordWith({}, ",\"x\":" + QByteArray(1024, '[') + QByteArray(1024, ']')), false},
        // Malformed text.
        TextCase{"a trailing comma", recordWith(R"("a":{"type":"string","value":"x"},)"), false},
        TextCase{"a missing colon", recordWith(R"("a" {"type":"string","value":"x"})"), false},
        TextCase{"a missing comma",
                 recordWith(R"("a":{"type":"string","value":"x"} "b":{"type":"string","value":"y"})"), false},
        TextCase{"an empty object then no comma", recordWith(R"("a":{}"b":{"type":"string","value":"y"})"),
                 false},
        TextCase{"an unterminated string", recordWith(R"("a":{"type":"string","value":"x)"), false},
        TextCase{"a control character in a string",
                 recordWith("\"a\":{\"type\":\"string\",\"value\":\"x\ty\"}"), false, true},
        TextCase{"an unknown escape", recordWith(R"("a":{"type":"string","value":"\x"})"), false, true},
        TextCase{"a short unicode escape", recordWith(R"("a":{"type":"string","value":"\u12"})"), false},
        // The platform's writer writes a lone surrogate so.
        TextCase{"a lone high surrogate", recordWith(R"("a":{"type":"string","value":"\ud800x"})"), true},
        TextCase{"a lone low surrogate in a key", recordWith(R"("\udc00":{"type":"string","value":"x"})"),
                 true},
        TextCase{"an overlong UTF-8 form", recordWith("\"a\":{\"type\":\"string\",\"value\":\"\xc0\x80\"}"),
                 false},
        TextCase{"a byte that is never UTF-8", recordWith("\"a\":{\"type\":\"string\",\"value\":\"\xff\"}"),
                 false},
        TextCase{"a cut UTF-8 sequence", recordWith("\"a\":{\"type\":\"string\",\"value\":\"\xe2\x82\"}"),
                 false},
        TextCase{"an encoded surrogate", recordWith("\"a\":{\"type\":\"string\",\"value\":\"\xed\xa0\x80\"}"),
                 false},
        TextCase{"a leading zero", recordWith(R"("a":{"type":"date","value":012})"), false},
        TextCase{"a plus sign", recordWith(R"("a":{"type":"date","value":+1})"), false},
        TextCase{"a bare fraction", recordWith(R"("a":{"type":"double","value":.5})"), false, true},
        TextCase{"a point without digits", recordWith(R"("a":{"type":"double","value":1.})"), false, true},
        TextCase{"an exponent without digits", recordWith(R"("a":{"type":"double","value":1e})"), false},
        TextCase{"NaN", recordWith(R"("a":{"type":"double","value":NaN})"), false},
        TextCase{"a misspelt literal", recordWith({}, R"(,"x":tru)"), false},
        TextCase{"single quotes", recordWith(R"('a':{"type":"string","value":"x"})"), false},
        TextCase{"text after the value", kServiceRecord + " x", false},
        TextCase{"an unclosed object", kServiceRecord.chopped(1), false},
        TextCase{"nothing", QByteArray(), false}),
    [](const ::testing::TestParamInfo<TextCase> &info) {
        // The framework takes only letters, digits and underscores in a test name, so "raw UTF-8"
        // becomes "raw_UTF_8".
        std::string name;
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // may have.
        for (const char *c = info.param.name; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// The page as the document reader's path reads a `changes/zone` answer's first zone.
QJsonValue describeThroughDocument(const QByteArray &json)
{
    // The expected side of the page tests, put together from the document reader's single-record
    // functions. Text that does not parse gives a null document, which is no object either, so
    // malformed text and a top-level list both end as null.
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return QJsonValue(QJsonValue::Null);
    // A missing "zones", or one that is no list, reads as an empty list. An answer of `{}` thus
    // describes an empty page (error 0, null token, nothing more coming) and not a null one, and
    // so do an empty list and a zone that is the number 5.
    const QJsonArray zones = document.object().value(QLatin1String("zones")).toArray();
    const QJsonObject zone = zones.isEmpty() ? QJsonObject() : zones.at(0).toObject();
    QJsonObject out;
    const auto error = errorFromJson(zone.value(QLatin1String("error")));
    // 0 stands for no error here and in the description of the page below.
    out.insert(QStringLiteral("error"), error ? error->code : 0);
    // Only a string counts as a token; a number such as 5 is treated like a missing one.
    out.insert(QStringLiteral("token"), zone.value(QLatin1String("changeToken")).isString()
                                            ? zone.value(QLatin1String("changeToken"))
                                            : QJsonValue(QJsonValue::Null));
    // toBool gives false for whatever is no boolean, so a "moreComing" of 1 means that nothing
    // more comes.
    out.insert(QStringLiteral("more"), zone.value(QLatin1String("moreComing")).toBool());
    QJsonArray changed;
    // Records are judged one by one: a bad one is dropped and its neighbours stay. The list of a
    // wrong record, a good one and the number 7 comes out with a single record.
    for (const QJsonValue &each : zone.value(QLatin1String("changed")).toArray())
        if (auto record = recordFromJson(each))
            changed.append(describe(record));
    out.insert(QStringLiteral("changed"), changed);
    QJsonArray deleted;
    // An entry counts when its ID can be read. A type that is no string does not drop it but
    // becomes an empty text, as for Note.3 in the test's deletions.
    for (const QJsonValue &each : zone.value(QLatin1String("deleted")).toArray())
        if (auto id = recordIDFromJson(each.toObject().value(QLatin1String("recordID"))))
            deleted.append(QJsonArray{id->recordName, id->zoneID.ownerName,
                                      each.toObject().value(QLatin1String("recordType")).toString()});
    out.insert(QStringLiteral("deleted"), deleted);
    return out;
}

QJsonValue describe(const std::optional<ZoneChangesPage> &page)
{
    if (!page)
        return QJsonValue(QJsonValue::Null);
    QJsonObject out;
    out.insert(QStringLiteral("error"), page->error ? page->error->code : 0);
    out.insert(QStringLiteral("token"),
               page->changeToken ? QJsonValue(*page->changeToken) : QJsonValue(QJsonValue::Null));
    out.insert(QStringLiteral("more"), page->moreComing);
    QJsonArray changed;
    for (const Record &each : page->changed)
        changed.append(describe(each));
    out.insert(QStringLiteral("changed"), changed);
    QJsonArray deleted;
    for (const auto &[id, type] : page->deleted)
        deleted.append(QJsonArray{id.recordName, id.zoneID.ownerName, type});
    out.insert(QStringLiteral("deleted"), deleted);
    return out;
}

TEST(ZoneChangesPageTest, ReadsEveryAnswerAsTheDocumentReaderDoes)
{
    const QByteArray zoneID = R"({"ownerName":"__currentUser__","zoneName":"libraryMirror"})";
    // One ordinary deletion, one with an empty record name and one whose type is a number, so the
    // readers must agree on the odd entries as well as on the plain one.
    const QByteArray deleted = R"([{"recordID":{"recordName":"Note.2","zoneID":)" + zoneID +
                               R"(},"recordType":"Note"},)"
                               R"({"recordID":{"recordName":"","zoneID":)" +
                               zoneID +
                               R"(},"recordType":"Note"},)"
                               R"({"recordID":{"recordName":"Note.3","zoneID":)" +
                               zoneID + R"(},"recordType":7}])";
    // The rows name no outcome of their own: what is right is whatever the document reader makes
    // of the text.
    const struct {
        const char *name;
        QByteArray json;
    } cases[] = {
        {"a page as the service writes it", R"({"zones":[{"zoneID":)" + zoneID + R"(,"changed":[)" +
                                                kServiceRecord + "," + kServiceRecord + R"(],"deleted":)" +
                                                deleted + R"(,"changeToken":"z1.2.rt","moreComing":true}]})"},
        {"a record of the wrong shape is left out", R"({"zones":[{"changed":[{"recordType":5},)" +
                                                        kServiceRecord +
                                                        R"(,7],"changeToken":"t","moreComing":false}]})"},
        {"a zone's error",
         R"({"zones":[{"zoneID":)" + zoneID + R"(,"error":{"code":21,"reason":"expired"}}]})"},
        {"an error that cannot be read", R"({"zones":[{"error":"bad","changeToken":"t"}]})"},
        {"members in another order",
         R"({"zones":[{"moreComing":true,"changeToken":"t","deleted":[],"changed":[]}],"extra":{}})"},
        {"a token that is no string", R"({"zones":[{"changed":[],"changeToken":5,"moreComing":true}]})"},
        {"more coming that is no boolean", R"({"zones":[{"changed":[],"changeToken":"t","moreComing":1}]})"},
        {"no zones", R"({})"},
        {"an empty list of zones", R"({"zones":[]})"},
        {"a zone that is no object", R"({"zones":[5]})"},
        {"changed that is no list", R"({"zones":[{"changed":{},"deleted":5,"changeToken":"t"}]})"},
        {"a list, not an object", R"([{"zones":[]}])"},
        {"malformed text", R"({"zones":[{"changed":[)" + kServiceRecord + R"(,],"changeToken":"t"}]})"},
    };
    for (const auto &each : cases)
        EXPECT_EQ(describe(decodeZoneChangesPage(each.json)), describeThroughDocument(each.json))
            << each.name;
}

// The peek yields the token and the more-coming flag as a pair, or nothing when the end of the
// text does not have the expected form. Nothing does not mean that the zone is finished, only that
// the full reading has to tell.
TEST(ZoneChangesPageTest, TheContinuationIsReadFromTheEndAsTheServiceWritesIt)
{
    // The form is strict about order: the token directly before the flag is found, the flag before
    // the token is not. A line break after the last brace does no harm. With two zones the answer
    // is the last one's, "u", because the search starts from the end.
    const struct {
        QByteArray json;
        std::optional<std::pair<QString, bool>> expected;
    } cases[] = {
        {R"({"zones":[{"changed":[],"deleted":[],"changeToken":"z1.2.rt","moreComing":true}]})",
         std::pair{QStringLiteral("z1.2.rt"), true}},
        {"{\"zones\":[{\"changeToken\":\"z1.9~ab\",\"moreComing\":false}]}\n",
         std::pair{QStringLiteral("z1.9~ab"), false}},
        {R"({"zones":[{"changeToken":"a\"b","moreComing":true}]})",
         std::nullopt},  // an escape: left to the reading
        {R"({"zones":[{"moreComing":true,"changeToken":"t"}]})", std::nullopt},
        {R"({"zones":[{"changeToken":"t","moreComing":true},{"changeToken":"u","moreComing":true}]})",
         std::pair{QStringLiteral("u"), true}},
        {R"({"error":{"code":4}})", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &each : cases)
        EXPECT_EQ(peekZoneChangesContinuation(each.json), each.expected) << each.json.toStdString();
}

// Two answers come back: the return value says whether the text is one well-formed object, and
// `found` whether that object has the member. The value is the member's JSON text as it stands,
// given as a view, so the text has to outlive it; the literals here do.
TEST(ZoneChangesPageTest, TheTopLevelMemberIsFoundInAnObjectOnly)
{
    QByteArrayView value;
    bool found = false;
    // The zone's own "error" comes first in the text, so a plain search for the name would return
    // 1.
    ASSERT_TRUE(topLevelMember(R"({"zones":[{"error":1}],"error":{"code":7}})", "error", value, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(value, QByteArrayView(R"({"code":7})"));
    // `found` is still true from the call before, so this also shows that the function resets it
    // when the member is absent.
    ASSERT_TRUE(topLevelMember(R"({"zones":[{"error":1}]})", "error", value, found));
    EXPECT_FALSE(found) << "a zone's error is not the answer's";
    EXPECT_FALSE(topLevelMember(R"([1])", "error", value, found));
    // The member is complete before the stray text, yet the call fails: the whole text is checked,
    // not just the part up to the member.
    EXPECT_FALSE(topLevelMember(R"({"error":1} x)", "error", value, found));
    EXPECT_FALSE(topLevelMember(R"({"error":)", "error", value, found));
}

}  // namespace
