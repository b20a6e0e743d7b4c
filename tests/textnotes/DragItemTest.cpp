/*
 * Exercises the JSON form of a drag item in both directions: paragraphs are written as an array of
 * ten-key objects and read back, directly or through QMimeData. The strict-reading test starts
 * from one valid object and spoils one key at a time, so each rejection can be traced to a single
 * cause. The last test uses real paragraphs and follows a snapshot from its source paragraph
 * through the clipboard form into a newly made one.
 */
#include "TextNoteFixture.h"
#include "platform/text/AttributedStringCoder.h"
#include "textnotes/ITextDragItem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

#include <cmath>
#include <limits>

using persistence::TParagraphCodable;
using textnotes::ITextDragItem;

namespace {

// Holds an acceptable value for each of the ten keys. Callers overwrite, add or remove one key, so
// this base must stay readable by itself; otherwise the rejection cases would pass for the wrong
// reason.
QJsonObject validSnapshotObject()
{
    QJsonObject object;
    // The archive is binary and a JSON string is not, hence the Base64 step. The decoder undoes
    // both layers, and each layer has its own failing row further down.
    object.insert("text", QString::fromLatin1(text::archiveAttributedString(text::AttributedString("hello")).toBase64()));
    object.insert("recordName", "TParagraph.1");
    object.insert("indentLevel", 1);
    object.insert("isExpanded", false);
    object.insert("toggleType", 5);
    object.insert("paragraphType", 0);
    object.insert("inlineObjectID", "");
    object.insert("inlineboundx", 0);
    object.insert("inlineboundwidth", 0);
    object.insert("inlineboundheight", 0);
    return object;
}

QByteArray documentOf(const QJsonObject &object)
{
    // The top level has to be an array even for one snapshot; a bare object is refused.
    return QJsonDocument(QJsonArray{object}).toJson();
}

}  // namespace

TEST(DragItemTest, AnEmptyItemIsTheTwoCharacterArrayAndReadsBack)
{
    const auto encoded = ITextDragItem().encode();
    ASSERT_TRUE(encoded.data);
    EXPECT_EQ(*encoded.data, QByteArray("[]"));
    const auto decoded = ITextDragItem::decode(*encoded.data);
    ASSERT_TRUE(decoded.item) << decoded.error.toStdString();
    EXPECT_TRUE(decoded.item->paragraphs.isEmpty());
}

TEST(DragItemTest, SnapshotsRoundTripWithAndWithoutText)
{
    ITextDragItem item;
    TParagraphCodable withText;
    withText.textData = text::archiveAttributedString(text::AttributedString("abc"));
    withText.indentLevel = 2;
    withText.isExpanded = false;
    withText.toggleType = 1;
    withText.recordName = "TParagraph.A";
    TParagraphCodable inlineOne;
    inlineOne.paragraphType = 1;
    inlineOne.inlineObjectID = "Annotation.B";
    inlineOne.inlineboundx = 1.5f;
    inlineOne.inlineboundwidth = 100.25f;
    inlineOne.inlineboundheight = 40;
    item.paragraphs = {withText, inlineOne};
    const auto encoded = item.encode();
    ASSERT_TRUE(encoded.data);
    const QJsonArray array = QJsonDocument::fromJson(*encoded.data).array();
    // isNull() is false for a missing key, which Qt reports as undefined, so this also proves that
    // the key is written.
    EXPECT_TRUE(array[1].toObject().value("text").isNull()) << "a paragraph without text writes null";
    EXPECT_EQ(array[1].toObject().value("recordName").toString(), QString("")) << "no record name is an empty string";
    // The same ten keys are required when reading, so a new field changes this count, the valid
    // object and the list of missing keys together.
    EXPECT_EQ(array[0].toObject().keys().size(), 10);
    const auto decoded = ITextDragItem::decode(*encoded.data);
    ASSERT_TRUE(decoded.item) << decoded.error.toStdString();
    ASSERT_EQ(decoded.item->paragraphs.size(), 2);
    const TParagraphCodable &a = decoded.item->paragraphs[0];
    EXPECT_EQ(a.textData, withText.textData);
    EXPECT_EQ(a.indentLevel, 2);
    EXPECT_FALSE(a.isExpanded);
    EXPECT_EQ(a.toggleType, 1);
    EXPECT_EQ(a.recordName, QString("TParagraph.A"));
    const TParagraphCodable &b = decoded.item->paragraphs[1];
    // Missing text must come back as missing, not as an archive of an empty string.
    EXPECT_FALSE(b.textData);
    EXPECT_EQ(b.inlineObjectID, QString("Annotation.B"));
    // 100.25 has an exact binary form, so going from float to a JSON number and back loses
    // nothing.
    EXPECT_FLOAT_EQ(b.inlineboundwidth, 100.25f);
}

TEST(DragItemTest, ANonFiniteBoundCannotBeWritten)
{
    ITextDragItem item;
    TParagraphCodable snapshot;
    // JSON has no notation for infinity, so encode() has to give an error in place of data. One
    // such bound among the paragraphs is enough to stop the whole item.
    snapshot.inlineboundheight = std::numeric_limits<float>::infinity();
    item.paragraphs = {snapshot};
    const auto encoded = item.encode();
    EXPECT_FALSE(encoded.data);
    EXPECT_FALSE(encoded.error.isEmpty());
    QMimeData mime;
    // A failed write must also leave the mime data without the item's format, or a drop target
    // would accept a drag that it cannot read.
    EXPECT_FALSE(item.writeTo(mime));
    EXPECT_FALSE(ITextDragItem::canHandle(mime));
}

TEST(DragItemTest, OutsideDocumentsAreReadStrictly)
{
    // Each row replaces one value, except the first, which adds a key. The ranges matter because
    // the values end up in narrower types: 40000 is above the signed 16-bit maximum of 32767 and
    // would wrap to -25536, and 1e300 is far above the largest float, about 3.4e38.
    const struct {
        const char *name;
        const char *key;
        QJsonValue value;
        bool reads;
    } rows[] = {
        {"an eleventh key is ignored", "order", 5, true},
        {"toggle type 40000 does not fit 16 bits", "toggleType", 40000, false},
        {"toggle type 9 is no list style", "toggleType", 9, false},
        {"paragraph type 2 is no paragraph type", "paragraphType", 2, false},
        {"a negative indent", "indentLevel", -1, false},
        {"an indent that is not a whole number", "indentLevel", 1.5, false},
        {"a Boolean given as a number", "isExpanded", 1, false},
        {"a record name given as a number", "recordName", 3, false},
        {"text that is not Base64", "text", "***", false},
        {"Base64 that is not an attributed-text archive", "text", QString::fromLatin1(QByteArray("junk").toBase64()), false},
        {"text null reads as no text", "text", QJsonValue::Null, true},
        {"a bound beyond single precision", "inlineboundwidth", 1e300, false},
        {"a bound given as a string", "inlineboundx", "1", false},
    };
    for (const auto &row : rows) {
        QJsonObject object = validSnapshotObject();
        object.insert(row.key, row.value);
        const auto decoded = ITextDragItem::decode(documentOf(object));
        EXPECT_EQ(decoded.item.has_value(), row.reads) << row.name;
        if (!row.reads) {
            // The error has to contain the key at fault, not just report that reading failed.
            EXPECT_TRUE(decoded.error.contains(row.key)) << row.name << ": " << decoded.error.toStdString();
        }
    }
    // Missing is not the same as null: "text" may be null, as a row above shows, yet leaving the
    // key out fails.
    for (const char *key : {"text", "recordName", "indentLevel", "isExpanded", "toggleType", "paragraphType",
                            "inlineObjectID", "inlineboundx", "inlineboundwidth", "inlineboundheight"}) {
        QJsonObject object = validSnapshotObject();
        object.remove(key);
        EXPECT_FALSE(ITextDragItem::decode(documentOf(object)).item) << "missing " << key;
    }
    EXPECT_FALSE(ITextDragItem::decode("{}").item) << "an object, not an array";
    EXPECT_FALSE(ITextDragItem::decode("[1]").item) << "an array of numbers";
    EXPECT_FALSE(ITextDragItem::decode("[").item) << "not JSON";
    const QJsonObject good = validSnapshotObject();
    QJsonObject bad = good;
    bad.insert("toggleType", 9);
    // The valid snapshot comes first, so this shows that paragraphs already read are not handed
    // back when a later one fails.
    EXPECT_FALSE(ITextDragItem::decode(QJsonDocument(QJsonArray{good, bad}).toJson()).item)
        << "one bad snapshot fails the whole document";
}

class DragItemParagraphTest : public TextNoteFixture {};

TEST_F(DragItemParagraphTest, ASnapshotCopiesTheParagraphsValuesButNotItsPlace)
{
    auto col = singleColumnBlock(0);
    auto p = paragraph(col, "words", 2, persistence::TToggleType::Check, 350);
    p->setIsExpanded(false);
    // Neither this flag nor the order of 350 has a place among the ten keys, so they stay behind
    // with the source paragraph.
    p->setIsCovered(true);
    const TParagraphCodable snapshot = textnotes::codableFromParagraph(*p);
    EXPECT_EQ(snapshot.textData, p->textData());
    EXPECT_EQ(snapshot.indentLevel, 2);
    EXPECT_FALSE(snapshot.isExpanded);
    EXPECT_EQ(snapshot.toggleType, qint16(persistence::TToggleType::Check));
    EXPECT_EQ(snapshot.recordName, *p->recordName());
    EXPECT_EQ(snapshot.inlineObjectID, QString("")) << "an absent inline object is an empty string";

    ITextDragItem item;
    item.paragraphs = {snapshot};
    QMimeData mime;
    ASSERT_TRUE(item.writeTo(mime));
    ASSERT_TRUE(ITextDragItem::canHandle(mime));
    const auto read = ITextDragItem::readFrom(mime);
    ASSERT_TRUE(read.item);
    auto copy = core.createEmptyParagraph();
    copy->applySnapshot(read.item->paragraphs.first());
    EXPECT_EQ(copy->attributedText().string(), QString("words"));
    // The snapshot carries the source's record name, but applying it must not overwrite the new
    // paragraph's own, or two paragraphs would answer to one name.
    EXPECT_NE(copy->recordName(), p->recordName());
    EXPECT_NE(copy->order(), p->order());
}
