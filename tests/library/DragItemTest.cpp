/*
 * Checks the payload that carries a record name through a drag: the name's bytes in base64,
 * written as a bare JSON string. Encoding and decoding are tested against exact bytes as well as
 * against each other, so a matching mistake in both would still show.
 */
#include "library/DragItem.h"

#include <gtest/gtest.h>

using namespace library;

namespace {

TEST(DragItemTest, ARecordNameTravelsAsAJsonStringOfItsBase64)
{
    const auto item = FolderPDFDragItem::forRecordName(QStringLiteral("Folder.ABC"));
    const QByteArray json = encodeDragItem(item);
    // Ten bytes make three groups of three and one byte over, hence the two padding signs.
    EXPECT_EQ(json, QByteArray("\"Rm9sZGVyLkFCQw==\""));
    const auto back = decodeDragItem(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->recordName(), QStringLiteral("Folder.ABC"));
}

TEST(DragItemTest, SlashesOfTheBase64AreEscapedAndReadBack)
{
    // "???" encodes to "Pz8/": the slash is written as the JSON encoder writes it.
    const FolderPDFDragItem item{QByteArray("???")};
    EXPECT_EQ(encodeDragItem(item), QByteArray("\"Pz8\\/\""));
    EXPECT_EQ(decodeDragItem(encodeDragItem(item))->data, QByteArray("???"));
    EXPECT_EQ(decodeDragItem("\"Pz8/\"")->data, QByteArray("???")) << "an unescaped slash is valid JSON too";
}

TEST(DragItemTest, NonAsciiRecordNamesSurviveUnchanged)
{
    // The last two characters lie outside Latin-1, so a step that narrowed the name to it would
    // lose them.
    const QString name = QStringLiteral("Note.Über-ß-日本");
    EXPECT_EQ(decodeDragItem(encodeDragItem(FolderPDFDragItem::forRecordName(name)))->recordName(), name);
}

TEST(DragItemTest, AnItemWithoutDataEncodesToNullWhichDoesNotDecode)
{
    EXPECT_EQ(encodeDragItem(FolderPDFDragItem{}), QByteArray("null"));
    QString error;
    EXPECT_FALSE(decodeDragItem("null", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(DragItemTest, MalformedPayloadsAreRefusedWithAReason)
{
    // In order: an object, an array, a string that is not base64, two values in a row, no input at
    // all, and a number.
    for (const QByteArray &bad : {QByteArray("{\"a\":1}"), QByteArray("[\"QQ==\"]"), QByteArray("\"not base64!\""),
                                 QByteArray("\"QQ==\" \"QQ==\""), QByteArray(""), QByteArray("12")}) {
        QString error;
        EXPECT_FALSE(decodeDragItem(bad, &error)) << bad.constData();
        EXPECT_FALSE(error.isEmpty()) << bad.constData();
    }
}

}  // namespace
