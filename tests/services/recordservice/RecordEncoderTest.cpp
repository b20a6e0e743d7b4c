// The service's own compact JSON writer, which every saved record's fields go through: what it writes
// reads back as the same value, and for ordinary values it is the text Qt's writer gives. A change
// feed's records are written straight from their rows: the same text as from the stored record.
#include "RecordEncoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <limits>

namespace {

using recordservice::compactJson;

// A row of the record columns, as the feed reads it from the engine.
class RecordRow final : public recordservice::SqlRowView {
public:
    // The position in each array is the column number: texts sit at 0 to 3, 6 and 8, integers at
    // 4, 5, 7 and 9, and the unused slots hold an empty text or 0. The order has to stay the one
    // the row writer reads. A parent "note-1" that deletes its child gives "note-1" at 3 and 1 at
    // 4; with no parent those slots are empty and 0, and m_hasParent makes column 3 null.
    explicit RecordRow(const recordservice::StoredRecord &record)
        : m_texts{record.recordName.toUtf8(), record.recordType.toUtf8(), record.fieldsJson,
                  record.parent ? record.parent->recordName.toUtf8() : QByteArray(), {}, {}, record.createdBy.toUtf8(), {},
                  record.modifiedBy.toUtf8(), {}},
          m_integers{0, 0, 0, 0, record.parent && record.parent->deleteSelf ? 1 : 0, record.changeSeq, 0, record.createdMs, 0,
                     record.modifiedMs},
          m_hasParent(record.parent.has_value())
    {
    }
    // Only the parent's name can be null; an empty text in another column, as in the "empty names"
    // case, still counts as a value.
    bool isNull(int column) const override { return column == 3 && !m_hasParent; }
    qint64 integer(int column) const override { return m_integers[column]; }
    QByteArrayView bytes(int column) const override { return m_texts[column]; }

private:
    // bytes() returns views into these arrays, so the row owns its UTF-8 text and has to outlive
    // any use of a view.
    QByteArray m_texts[10];
    qint64 m_integers[10];
    bool m_hasParent;
};

TEST(RecordEncoderTest, CompactJsonReadsBackAsTheSameValueAndMatchesQtsWriter)
{
    // The "big" number is 9007199254740992, the end of the range in which a double holds every
    // whole number. It and the date are doubles without a fraction, and have to be printed in the
    // form Qt gives them.
    const struct {
        const char *what;
        QJsonObject object;
    } cases[] = {
        {"empty", {}},
        {"a field value", {{"t", QJsonObject{{"type", "string"}, {"value", QString(1024, u'k')}}}}},
        {"quotes, backslashes and slashes", {{"s", "say \"hi\" \\ to a/b"}}},
        {"control characters",
         {{"s", QString::fromUtf8("tab\tline\nreturn\rbell\x07 nul") + QChar(0) + QStringLiteral("end")}}},
        {"characters beyond ASCII", {{"s", QString::fromUtf8("café ✓ \xF0\x9F\x8C\x8A")}}},
        {"numbers",
         {{"i", 42},
          {"n", -7},
          {"big", double(1LL << 53)},
          {"f", 0.1},
          {"e", 1.5e300},
          {"date", 1767000000123.0}}},
        {"booleans and null", {{"t", true}, {"f", false}, {"z", QJsonValue::Null}}},
        {"lists and nesting",
         {{"l", QJsonArray{1, "two", QJsonArray{}, QJsonObject{{"k", "v"}}}},
          {"o", QJsonObject{{"inner", QJsonObject{}}}}}},
    };
    for (const auto &c : cases) {
        const QByteArray ours = compactJson(c.object);
        QJsonParseError error;
        const QJsonDocument back = QJsonDocument::fromJson(ours, &error);
        // Parsing is checked first because a failed parse gives an empty document, whose object()
        // would equal the value of the "empty" case.
        ASSERT_EQ(error.error, QJsonParseError::NoError) << c.what << ": " << ours.toStdString();
        EXPECT_EQ(back.object(), c.object) << c.what;
        // Control characters are written as \u escapes where Qt writes \b and friends.
        if (QByteArrayView(c.what) != "control characters") {
            // The comparison is byte for byte, so the order of the keys counts too: QJsonObject
            // keeps them sorted.
            EXPECT_EQ(ours, QJsonDocument(c.object).toJson(QJsonDocument::Compact)) << c.what;
        }
    }
}

// Counted from the start of the text, "abcdefg\"" has its quote as the last of the first eight
// bytes, and "abcdefgh\\" has its backslash just after them. "sixteen bytes ok" is two blocks with
// nothing left over, and in the last case the quote opens block 126, after 125 blocks of plain
// letters.
TEST(RecordEncoderTest, StringsAreEscapedAsQtWritesThemAndReadBack)
{
    // Lengths around eight bytes: the writer passes over plain bytes eight at a time.
    const QString cases[] = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("abcdefg\""),
        QStringLiteral("abcdefgh\\"),
        QStringLiteral("\"abcdefghijklmnop\""),
        QStringLiteral("sixteen bytes ok"),
        QString::fromUtf8("caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x8C\x8A and more than eight"),
        QStringLiteral("line\nreturn\rtab\tend") + QChar(0x1f) + QChar(0x01),
        QString(1000, u'k') + u'"' + QString(7, u'k'),
    };
    for (const QString &text : cases) {
        // QJsonDocument parses only an array or object at the top level, so the string is wrapped
        // in one. The bracket already in the buffer also shows that the writer appends and does
        // not replace.
        QByteArray ours = "[";
        recordservice::appendJsonString(ours, text);
        ours += ']';
        QJsonParseError error;
        const QJsonDocument back = QJsonDocument::fromJson(ours, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << ours.toStdString();
        EXPECT_EQ(back.array().at(0).toString(), text) << ours.toStdString();
        // Qt writes some control characters as \b and friends where ours are \u escapes.
        if (!text.contains(QChar(0x1f))) {
            EXPECT_EQ(ours, QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
        }
    }
}

TEST(RecordEncoderTest, AFeedRecordWrittenFromItsRowIsTheTextOfTheStoredRecord)
{
    using recordservice::Link;
    using recordservice::StoredRecord;
    const QByteArray zoneID = R"({"zoneName":"my \"zone\"","ownerName":"__defaultOwner__"})";
    // 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992, so a writer
    // that passed its integers through double would differ here. The smallest qint64 has no
    // positive counterpart, which catches digits made by negating first.
    const struct {
        const char *what;
        StoredRecord record;
    } cases[] = {
        {"no parent", {"note-1", "Note", R"({"t":{"type":"string","value":"x"}})", std::nullopt, 1, "_u1", 1767000000123, "_u1", 1767000000456}},
        {"a parent deleting itself with it",
         {"page-7", "Page", "{}", Link{"note-1", true}, 36 * 36 * 36, "_creator", 0, "_editor", 9007199254740993}},
        {"a parent kept", {"s", "Stroke", R"({"l":{"type":"list","value":[1,2]}})", Link{"page-7", false}, 35, "_u", 1, "_u", 2}},
        {"names that need escaping",
         {QStringLiteral("quote \" back \\ tab \t") + QChar(0x02), QString::fromUtf8("T\xC3\xBCp"), "{}", Link{QStringLiteral("p\n"), false},
          std::numeric_limits<qint64>::max(), QStringLiteral("creator with a long name beyond eight"), -1, QString(), std::numeric_limits<qint64>::min()}},
        {"empty names", {QString(), QString(), "{}", std::nullopt, 0, QString(), 0, QString(), 0}},
    };
    for (const auto &c : cases) {
        QByteArray fromRecord = "[";
        recordservice::appendRecordJson(fromRecord, zoneID, c.record, std::nullopt);
        QByteArray fromRow = "[";
        // The temporary row lives until the end of this statement, so its views stay valid for the
        // whole call.
        recordservice::appendRecordJsonFromRow(fromRow, zoneID, RecordRow(c.record));
        EXPECT_EQ(fromRow, fromRecord) << c.what;
        // The bracket is closed only after the comparison, as fromRecord has none. Parsing then
        // shows that the two equal texts are also valid JSON.
        fromRow += ']';
        QJsonParseError error;
        QJsonDocument::fromJson(fromRow, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << c.what << ": " << fromRow.toStdString();
    }
}

}  // namespace
