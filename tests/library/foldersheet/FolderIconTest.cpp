/*
 * Checks the conversions behind a folder's icon: colours packed into integers and back, stored
 * type numbers read as kinds, emoji lists parsed from JSON, and symbols and emojis painted into
 * images. A colour is written to a folder through storedIconColor and read back with
 * colorFromPacked. Tests that need a real folder record use the store fixture; the others call the
 * functions directly.
 */
#include "library/foldersheet/FolderIcon.h"

#include "persistence/library/LibraryFixture.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using foldersheet::IconKind;

TEST(FolderIconTest, PackedColoursCarryAlphaAndTheRgbBytes)
{
    // The packed form holds alpha, red, green and blue from the top byte down: 4278221567 is
    // 0xFF007AFF, so alpha 255, red 0, green 122 and blue 255.
    struct Row {
        const char *why;
        QColor color;
        qint64 packed;
    };
    const Row rows[] = {
        {"the default blue", QColor(0, 122, 255), 4278221567LL},
        {"every byte read back from its float stays on its byte", QColor(162, 132, 94), 0xFFA2845ELL},
        {"black is not the empty colour", QColor(0, 0, 0), 0xFF000000LL},
        {"a translucent colour keeps its alpha byte", QColor(255, 0, 0, 128), 0x80FF0000LL},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(foldersheet::packedColor(row.color), row.packed) << row.why;
        // The way back is not symmetric: 0x80FF0000 returns as fully opaque red, which is why the
        // expected colour is rebuilt from red, green and blue alone.
        const QColor back = foldersheet::colorFromPacked(row.packed);
        EXPECT_EQ(back, QColor(row.color.red(), row.color.green(), row.color.blue())) << row.why << ": opaque on reading";
    }
}

class FolderIconStoreTest : public LibraryFixture {};

TEST_F(FolderIconStoreTest, ThePackedColourSurvivesTheThirtyTwoBitAttribute)
{
    auto made = folder(cloud());
    // The value is above 2147483647, the largest signed 32-bit number; the same 32 bits read as
    // signed are -16745729. The colour bytes must come through that unchanged.
    made->setIcon_color(foldersheet::storedIconColor(4278221567LL));
    ASSERT_TRUE(save());
    EXPECT_EQ(foldersheet::colorFromPacked(made->icon_color()), QColor(0, 122, 255));
}

TEST(FolderIconTest, IconTypesReadBackAsKinds)
{
    EXPECT_EQ(foldersheet::kindOfIconType(0), IconKind::None) << "0, and a missing value, is no icon";
    EXPECT_EQ(foldersheet::kindOfIconType(1), IconKind::Symbol);
    EXPECT_EQ(foldersheet::kindOfIconType(2), IconKind::Emoji);
    EXPECT_EQ(foldersheet::kindOfIconType(5), IconKind::Emoji) << "any other value is an emoji";
    EXPECT_EQ(foldersheet::kindOfIconType(-1), IconKind::Emoji);
}

TEST(FolderIconTest, PaletteColoursMatchOnTenThousandths)
{
    const QColor blue = QColor::fromRgbF(0.0f, 0.47843f, 1.0f);
    EXPECT_TRUE(foldersheet::isSamePaletteColor(QColor::fromRgbF(0.0f, 0.47843f, 1.0f), blue));
    // One byte step is about 39 ten-thousandths: 123 is 0.4824 and 122 is 0.4784, so neighbouring
    // byte values already count as different colours.
    EXPECT_FALSE(foldersheet::isSamePaletteColor(QColor(0, 123, 255), QColor(0, 122, 255)));
    EXPECT_FALSE(foldersheet::isSamePaletteColor(QColor(0, 122, 255, 254), QColor(0, 122, 255)))
        << "alpha counts too";
}

TEST(FolderIconTest, EmojiFilesAreReadLeniently)
{
    struct Row {
        const char *why;
        QByteArray json;
        QStringList emojis;
    };
    // Faults are handled at two levels: a bad entry is skipped and the entries after it still
    // count, while a document of the wrong shape gives an empty list.
    const Row rows[] = {
        {"the first string of each entry", R"({"emojis": [["a", "name"], ["b"]]})", {"a", "b"}},
        {"an empty entry is skipped", R"({"emojis": [[], ["x", "y"]]})", {"x"}},
        {"an entry that is not an array, or starts with a number, is skipped",
         R"({"emojis": ["z", [1, "q"], ["w"]]})", {"w"}},
        {"a repeated emoji is listed once (grid items are keyed by it)", R"({"emojis": [["a"], ["a"], ["b"]]})",
         {"a", "b"}},
        {"not JSON", "nonsense", {}},
        {"a top level that is not an object", R"([["a"]])", {}},
        {"no key", R"({"other": [["a"]]})", {}},
        {"a key that is not an array", R"({"emojis": "a"})", {}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(foldersheet::parseEmojis(row.json), row.emojis) << row.why;
}

TEST(FolderIconTest, TheBundledEmojisAreThere)
{
    const QStringList emojis = foldersheet::bundledEmojis();
    ASSERT_GT(emojis.size(), 50);
    // A set drops repeats, so equal sizes mean that no emoji is listed twice.
    EXPECT_EQ(QSet<QString>(emojis.begin(), emojis.end()).size(), emojis.size());
    EXPECT_EQ(emojis.first(), QStringLiteral("📁"));
}

TEST(FolderIconTest, AnEmojiImageIsFortyPointsSquareOnClear)
{
    // Forty points at a pixel ratio of 2 make 80 pixels a side, and the image must carry that
    // ratio to report 40 again as its device-independent size.
    const QImage image = foldersheet::imageFromEmoji(QStringLiteral("📁"), 2.0);
    EXPECT_EQ(image.size(), QSize(80, 80));
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(40, 40));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the background stays transparent";
    EXPECT_EQ(qAlpha(image.pixel(79, 79)), 0);
}

TEST_F(FolderIconStoreTest, AFolderShowsItsIconOrNone)
{
    auto made = folder(cloud());
    EXPECT_FALSE(foldersheet::folderIconImage(*made, 24)) << "no icon";
    made->setIcon_type(1);
    made->setIcon_name(QStringLiteral("star.fill"));
    made->setIcon_color(foldersheet::storedIconColor(0xFFFF0000LL));
    const auto symbol = foldersheet::folderIconImage(*made, 24);
    ASSERT_TRUE(symbol);
    // One strongly red, nearly opaque pixel is enough, and both loops stop at it. The limits leave
    // room for softened edges and colour rounding.
    bool red = false;
    for (int y = 0; y < symbol->height() && !red; ++y) {
        for (int x = 0; x < symbol->width() && !red; ++x) {
            const QColor pixel = symbol->pixelColor(x, y);
            red = pixel.alpha() > 200 && pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
        }
    }
    EXPECT_TRUE(red) << "the symbol is tinted with the folder's colour";
    made->setIcon_type(2);
    made->setIcon_name(QStringLiteral("📁"));
    EXPECT_TRUE(foldersheet::folderIconImage(*made, 24));
    // The type still says emoji here, so a type alone does not make an icon.
    made->setIcon_name(QString());
    EXPECT_FALSE(foldersheet::folderIconImage(*made, 24)) << "an icon without a name shows nothing";
}

}  // namespace
