/*
 * Checks that thumbnail page records survive a trip through the clipboard and through drag
 * payloads byte for byte, and that malformed input reads as nothing. The clipboard tests write
 * contents with one function and read them back with two readers, one per pasteboard type, so a
 * copy from one view must stay invisible to the other. The drag tests turn an item into a JSON
 * string and parse it back. The first test shares the application's clipboard across its steps, so
 * their order matters; it also needs a QGuiApplication to exist already.
 */
#include "thumbnails/PageTransfer.h"

#include "persistence/ValueArchives.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace thumbnails;

namespace {

constexpr char kRecordABytes[] = "record of page 3 \xff\x00\x01 /+?";
// The explicit size keeps the bytes after the embedded zero, which a length found by strlen would
// drop; the minus one leaves out the literal's terminator.
const QByteArray kRecordA(kRecordABytes, sizeof kRecordABytes - 1);
// Three 0xfb bytes encode as "+/v7", so 300 bytes give that group 100 times, with no padding.
const QByteArray kRecordB(300, '\xfb');  // Base64 holds "+" and "/"

// Adds quotes but escapes nothing, so the input must hold no quote or backslash.
QByteArray jsonString(const QByteArray &base64)
{
    return '"' + base64 + '"';
}

TEST(PageTransferTest, EachCopyReplacesThePasteboardSoOnlyItsOwnViewPastesIt)
{
    QClipboard &pasteboard = *QGuiApplication::clipboard();
    ASSERT_TRUE(setPasteboardContents(pasteboard, thumbPagePasteboardContents(kRecordA)));
    // The MIME data is fetched anew for each check, because the pointer from QClipboard may not
    // outlive a change of contents.
    EXPECT_EQ(thumbPageFromPasteboard(pasteboard.mimeData()), kRecordA);
    EXPECT_EQ(newThumbPagesFromPasteboard(pasteboard.mimeData()), std::nullopt) << "the grid finds nothing";

    ASSERT_TRUE(setPasteboardContents(pasteboard, newThumbPagePasteboardContents({kRecordA, kRecordB})));
    EXPECT_EQ(newThumbPagesFromPasteboard(pasteboard.mimeData()), (QList<QByteArray>{kRecordA, kRecordB}));
    EXPECT_EQ(thumbPageFromPasteboard(pasteboard.mimeData()), std::nullopt) << "the strip finds nothing";

    EXPECT_EQ(pasteboard.mimeData()->data(QString::fromLatin1(kNewThumbPagePasteboardType)),
              persistence::archiveDataArray({kRecordA, kRecordB}))
        << "the grid's payload is the data-array archive";

    // One empty record is enough to refuse a whole copy, even beside a good one.
    EXPECT_FALSE(setPasteboardContents(pasteboard, thumbPagePasteboardContents(QByteArray())));
    EXPECT_FALSE(setPasteboardContents(pasteboard, newThumbPagePasteboardContents({})));
    EXPECT_FALSE(setPasteboardContents(pasteboard, newThumbPagePasteboardContents({kRecordA, QByteArray()})));
    // Still the two-record copy made above, since the three refusals left it in place.
    EXPECT_TRUE(newThumbPagesFromPasteboard(pasteboard.mimeData())) << "a refused copy changes nothing";
}

TEST(PageTransferTest, PastedContentsTheWritersWouldNotWriteReadAsNothing)
{
    const QString grid = QString::fromLatin1(kNewThumbPagePasteboardType);
    const QString strip = QString::fromLatin1(kThumbPagePasteboardType);
    const struct {
        const char *why;
        QString type;
        QByteArray payload;
    } cases[] = {
        {"an empty strip record", strip, QByteArray()},
        {"an empty grid payload", grid, QByteArray()},
        {"a grid payload that is no archive", grid, QByteArray("not an archive")},
        {"a grid archive of a dictionary", grid, persistence::archiveDataDictionary({{"a", "b"}})},
        {"a grid archive of an empty array", grid, persistence::archiveDataArray({})},
        {"a grid archive holding an empty record", grid,
         persistence::archiveDataArray({kRecordA, QByteArray()})},
        {"a grid archive cut short", grid, persistence::archiveDataArray({kRecordA, kRecordB}).chopped(5)},
    };
    // Both readers see each payload: one must reject the bytes, the other must not find its type.
    for (const auto &c : cases) {
        QMimeData contents;
        contents.setData(c.type, c.payload);
        EXPECT_FALSE(thumbPageFromPasteboard(&contents)) << c.why;
        EXPECT_FALSE(newThumbPagesFromPasteboard(&contents)) << c.why;
    }
    EXPECT_FALSE(thumbPageFromPasteboard(nullptr));
    EXPECT_FALSE(newThumbPagesFromPasteboard(nullptr));
}

TEST(PageTransferTest, ADragItemCarriesItsRecordAsOneBase64JsonString)
{
    IThumbPageDragItem empty;
    EXPECT_EQ(empty.providerPayload(), QByteArray("null"));
    EXPECT_EQ(IThumbPageDragItem::writableTypeIdentifiersForItemProvider(), QStringList{"public.data"});
    EXPECT_EQ(IThumbPageDragItem::readableTypeIdentifiersForItemProvider(), QStringList{"public.data"});

    for (const QByteArray &record : {kRecordA, kRecordB}) {
        IThumbPageDragItem item;
        item.data = record;
        const QByteArray payload = item.providerPayload();
        // Slashes are written escaped, so each "+/v7" group of record B becomes "+\/v7".
        EXPECT_EQ(payload, jsonString(record.toBase64().replace('/', "\\/")));
        const auto read =
            IThumbPageDragItem::objectWithItemProviderData(payload, QStringLiteral("public.data"));
        // Stops here on failure, as the next line dereferences the result.
        ASSERT_TRUE(read);
        EXPECT_EQ(read->data, record);

        const auto contents = item.mimeData();
        EXPECT_TRUE(IThumbPageDragItem::canLoad(contents.get()));
        EXPECT_EQ(IThumbPageDragItem::fromMimeData(contents.get())->data, record);
    }
    EXPECT_EQ(IThumbPageDragItem::objectWithItemProviderData(" " + jsonString(kRecordB.toBase64()) + "\n",
                                                             QStringLiteral("public.data"))
                  ->data,
              kRecordB)
        << "unescaped slashes and blanks around the string are valid JSON too";
}

TEST(PageTransferTest, DragPayloadsThatAreNotOneRecordGiveNoItem)
{
    // Record A is 24 bytes, hence 32 Base64 characters without padding; chopping one in the table
    // below leaves 31, not a multiple of four.
    const QByteArray good = jsonString(kRecordA.toBase64());
    // Wrapped in brackets, two strings would parse as a two-element array, and the "],[" row would
    // close the array early; both must give no item.
    const struct {
        const char *why;
        QByteArray payload;
        QString type;
    } cases[] = {
        {"null: an item made without a record", "null", "public.data"},
        {"another type", good, "public.text"},
        {"two strings", good + "," + good, "public.data"},
        {"an array", '[' + good + ']', "public.data"},
        {"a number", "12", "public.data"},
        {"an unterminated string", good.chopped(1), "public.data"},
        {"text after the string", good + "]]", "public.data"},
        {"a way out of the bracket", good + "],[" + good, "public.data"},
        {"not Base64", jsonString("page*one"), "public.data"},
        {"Base64 cut short", jsonString(kRecordA.toBase64().chopped(1)), "public.data"},
        {"an empty record", jsonString(""), "public.data"},
        {"empty", "", "public.data"},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(IThumbPageDragItem::objectWithItemProviderData(c.payload, c.type)) << c.why;

    QMimeData other;
    other.setText(QStringLiteral("text"));
    EXPECT_FALSE(IThumbPageDragItem::canLoad(&other));
    EXPECT_FALSE(IThumbPageDragItem::fromMimeData(&other));
}

}  // namespace
