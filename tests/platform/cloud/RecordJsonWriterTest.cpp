/*
 * Compares JSON text that is appended straight to a byte buffer with the text QJsonDocument makes
 * from the same record. Each case fills a record, which is then written both ways and compared
 * first as parsed values and then byte for byte. The document form is the reference, so an
 * expected text is never spelled out by hand. Record IDs and single strings are checked on their
 * own at the end.
 */
#include "platform/cloud/RecordJsonWriter.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace cloud;

namespace recordjsonwriter {

const RecordZoneID kZone{QStringLiteral("myZone"), QStringLiteral("__defaultOwner__")};

// Passes the record by reference, so a case may add to it or replace it altogether, as the one
// with names outside ASCII does.
Record strokeRecordWith(const std::function<void(Record &)> &fill)
{
    Record record(QStringLiteral("Annotation"), RecordID{QStringLiteral("Annotation.1"), kZone});
    fill(record);
    return record;
}

// What the document form sends: recordToJson written out by QJsonDocument.
QByteArray documentText(const Record &record, FieldSelection selection)
{
    // Compact output has no added whitespace, which is what makes a comparison of bytes possible.
    return QJsonDocument(recordToJson(record, selection)).toJson(QJsonDocument::Compact);
}

QByteArray writtenText(const Record &record, FieldSelection selection)
{
    QByteArray out;
    appendRecordJson(out, record, selection);
    return out;
}

// The selection defaults to all keys, so a case names it just when it wants something else.
struct Case {
    const char *name;
    std::function<void(Record &)> fill;
    FieldSelection selection = FieldSelection::AllKeys;
};

// The text written straight into a request must carry exactly what the document form carries: the same
// values when read back, and, members being in the document's order, the same bytes.
TEST(RecordJsonWriterTest, WritesWhatTheDocumentFormWritesForEveryKindOfValue)
{
    // Declared ahead of the table because some of the lambdas capture it by reference and run
    // later, in the loop.
    const Reference note{RecordID{QStringLiteral("Note.1"), kZone}, Reference::Action::DeleteSelf};
    const std::vector<Case> cases = {
        {"no fields, no parent", [](Record &) {}},
        {"a stroke as the editor makes it",
         [&](Record &r) {
             r.setValue(QStringLiteral("type"), RecordScalar{QStringLiteral("/BeautyInk")});
             r.setValue(QStringLiteral("color"), RecordScalar{QStringLiteral("0.100@@0.200@@0.300@@1.000")});
             r.setValue(QStringLiteral("boundx1"), RecordScalar{RecordNumber{12.5}});
             r.setValue(QStringLiteral("deviceid"), RecordScalar{QStringLiteral("{0f1e2d3c-aaaa}")});
             // A field may itself be called parent. It belongs among the fields, apart from the
             // record's own parent set on the next line, and both must be written.
             r.setValue(QStringLiteral("parent"), RecordScalar{note});
             r.setParent(Reference{note.recordID, Reference::Action::None});
         }},
        {"integers beyond a double's exact range and at its ends",
         [](Record &r) {
             r.setValue(QStringLiteral("big"), RecordScalar{RecordNumber{qint64(9007199254740993)}});
             // The smallest qint64 has no positive counterpart, so digits cannot be produced by
             // simply negating it first.
             r.setValue(QStringLiteral("min"), RecordScalar{RecordNumber{std::numeric_limits<qint64>::min()}});
             r.setValue(QStringLiteral("zero"), RecordScalar{RecordNumber{qint64(0)}});
         }},
        {"doubles: integral, fractional, tiny, huge, negative zero",
         [](Record &r) {
             r.setValue(QStringLiteral("a"), RecordScalar{RecordNumber{3.0}});
             r.setValue(QStringLiteral("b"), RecordScalar{RecordNumber{0.1}});
             r.setValue(QStringLiteral("c"), RecordScalar{RecordNumber{1e-300}});
             r.setValue(QStringLiteral("d"), RecordScalar{RecordNumber{1.7976931348623157e308}});
             // Negative zero equals zero in a comparison, so a shortcut for zero or for whole
             // numbers could lose what the document form makes of its sign.
             r.setValue(QStringLiteral("e"), RecordScalar{RecordNumber{-0.0}});
             r.setValue(QStringLiteral("f"), RecordScalar{RecordNumber{9007199254740992.0}});
             // A float literal, but 123456.75 fits a float exactly, so widening it to double
             // changes nothing.
             r.setValue(QStringLiteral("g"), RecordScalar{RecordNumber{-123456.75f}});
         }},
        {"a double JSON cannot hold",
         [](Record &r) { r.setValue(QStringLiteral("inf"), RecordScalar{RecordNumber{std::numeric_limits<double>::infinity()}}); }},
        {"text with quotes, backslashes, controls and other scripts",
         [](Record &r) {
             r.setValue(QStringLiteral("plain"), RecordScalar{QStringLiteral("a \"quoted\" \\ path/")});
             r.setValue(QStringLiteral("controls"), RecordScalar{QString::fromUtf16(u"\b\f\n\r\t\x01\x1f\x7f")});
             // The emoji is two UTF-16 units that must be joined into one four-byte UTF-8
             // sequence, not converted one by one.
             r.setValue(QStringLiteral("scripts"), RecordScalar{QString::fromUtf16(u"ünïcödé 漢字 😀 \u2028 end")});
             r.setValue(QStringLiteral("empty"), RecordScalar{QString()});
         }},
        {"dates, bytes, assets and references",
         [&](Record &r) {
             r.setValue(QStringLiteral("when"), RecordScalar{QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC)});
             // One day and one millisecond before 1970, so the count of milliseconds is negative
             // and not a whole day.
             r.setValue(QStringLiteral("before1970"), RecordScalar{QDateTime::fromMSecsSinceEpoch(-86400001, Qt::UTC)});
             r.setValue(QStringLiteral("points"), RecordScalar{QByteArray("\x00\x01\xff\xfe", 4)});
             r.setValue(QStringLiteral("nothing"), RecordScalar{QByteArray()});
             r.setValue(QStringLiteral("pdf"), RecordScalar{Asset{QString(), QString(64, QLatin1Char('a')), 42}});
             r.setValue(QStringLiteral("link"), RecordScalar{Reference{note.recordID, Reference::Action::None}});
         }},
        {"lists, empty and mixed",
         [&](Record &r) {
             r.setValue(QStringLiteral("none"), QList<RecordScalar>{});
             r.setValue(QStringLiteral("mixed"), QList<RecordScalar>{QStringLiteral("a"), RecordNumber{qint64(1)}, RecordNumber{2.5}, note});
         }},
        {"changed keys only, a removed one as null, with the change tag",
         [](Record &r) {
             r.setValue(QStringLiteral("title"), RecordScalar{QStringLiteral("kept")});
             r.setValue(QStringLiteral("cover"), RecordScalar{QStringLiteral("old")});
             // From here on title is unchanged and must be left out, while pages is written with
             // its value and cover as null.
             r.markFetched();
             r.setValue(QStringLiteral("pages"), RecordScalar{RecordNumber{qint64(2)}});
             r.removeValue(QStringLiteral("cover"));
             r.setRecordChangeTag(QStringLiteral("tag-7"));
         },
         FieldSelection::ChangedKeys},
        {"names outside plain ASCII in the ID, zone and keys",
         [](Record &r) {
             // Puts a quote in the record type and a backslash in the zone name, so that escaping
             // is tested outside the field values too.
             r = Record(QStringLiteral("Ty\"pe"), RecordID{QString::fromUtf16(u"Nöte.1"), RecordZoneID{QStringLiteral("zo\\ne"), QStringLiteral("_owner")}});
             r.setValue(QString::fromUtf16(u"ключ"), RecordScalar{QStringLiteral("v")});
             // Keys are ordered by code unit: Z (0x5A) comes before a (0x61), and both before
             // Cyrillic. The fields were set in another order, so the writer has to sort them the
             // same way.
             r.setValue(QStringLiteral("Zeta"), RecordScalar{QStringLiteral("upper case sorts first")});
             r.setValue(QStringLiteral("alpha"), RecordScalar{QStringLiteral("v")});
         }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const Record record = strokeRecordWith(test.fill);
        const QByteArray written = writtenText(record, test.selection);
        const QByteArray document = documentText(record, test.selection);
        QJsonParseError error;
        const QJsonDocument read = QJsonDocument::fromJson(written, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << written.constData();
        // Values are compared before bytes: if just the second check fails, the content is right
        // and the order or spelling differs. Infinity needs no special expectation, since whatever
        // the document form gives is the measure.
        EXPECT_EQ(read, QJsonDocument::fromJson(document)) << written.constData() << "\n" << document.constData();
        EXPECT_EQ(written, document);
    }
}

TEST(RecordJsonWriterTest, RecordIDsAndStringsAloneAreWrittenAsTheirDocumentForms)
{
    const RecordID id{QStringLiteral("Note.\"1\""), RecordZoneID::myZone()};
    QByteArray out;
    appendRecordIDJson(out, id);
    EXPECT_EQ(out, QJsonDocument(recordIDToJson(id)).toJson(QJsonDocument::Compact));

    // A lone surrogate (text cut in the middle of a pair) still gives valid JSON text.
    out.clear();
    // The literal is split because a hex escape takes as many hex digits as follow, and the b
    // would become part of it.
    appendJsonString(out, QString::fromUtf16(u"a\xd800" "b"));
    QJsonParseError error;
    // Wrapped in an array because QJsonDocument holds an array or an object at the top, not a bare
    // string. Validity alone is checked here, not equality with the document form.
    QJsonDocument::fromJson("[" + out + "]", &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << out.constData();
}

}  // namespace recordjsonwriter
