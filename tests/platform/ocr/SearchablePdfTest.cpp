#include "platform/ocr/PageRecognition.h"
#include "platform/ocr/SearchablePdf.h"

#include "platform/pdf/Document.h"
#include "platform/pdf/InvisibleText.h"
#include "platform/pdf/PageRenderer.h"
#include "platform/pdf/PageTextExtraction.h"

#include "support/ScannedPages.h"

#include <gtest/gtest.h>

using namespace ocr;

namespace {

// The known word's box on the PDF page, in points (the picture fills a page of its own size at 72 dpi
// per pixel scale).
QRectF onPage(const QRectF &pixels, double pointsPerPixel)
{
    return QRectF(pixels.topLeft() * pointsPerPixel, pixels.size() * pointsPerPixel);
}

}  // namespace

TEST(SearchablePdfTest, PicturesSitOnTheirPagesWithTheirProportions)
{
    EXPECT_EQ(picturePlacement(QSize(1224, 1584), QSizeF(612, 792)), QRectF(0, 0, 612, 792));
    EXPECT_EQ(picturePlacement(QSize(2000, 1000), QSizeF(612, 792)), QRectF(0, 243, 612, 306)) << "wide: centred down";
    EXPECT_EQ(picturePlacement(QSize(100, 400), QSizeF(612, 792)), QRectF(207, 0, 198, 792)) << "tall: centred across";
    EXPECT_FALSE(buildSearchablePdf({}));
    EXPECT_FALSE(buildSearchablePdf({ScannedPage{QImage(10, 10, QImage::Format_RGB32), QSizeF(0, 100), {}}}));
}

TEST(SearchablePdfTest, InvisibleTextKeepsLatinTextAndMarksTheRest)
{
    EXPECT_EQ(pdf::invisibleTextBytes(QStringLiteral("caf\u00e9")), QByteArray("caf\xe9"));
    EXPECT_EQ(pdf::invisibleTextBytes(QStringLiteral("\u201cfine\u201d \u2014 \ufb01t")), QByteArray("\x93" "fine\x94 \x97 fit"));
    EXPECT_EQ(pdf::invisibleTextBytes(QStringLiteral("\u4e2d\U0001F600")), QByteArray("??"));
}

// A recognised page: the picture as it was, its words found by search where the picture shows them,
// selected word by word over their boxes, and read back as the page's text.
TEST(SearchablePdfTest, SearchSelectionAndCopyFindTheRecognisedWordsWhereThePictureShowsThem)
{
    ASSERT_TRUE(textRecognitionAvailable());
    test::ScanLayout layout;
    layout.inches = {4.25, 2.0};
    const test::ScannedPage page = test::scanPage(layout);
    RecognitionOptions options;
    options.resolution = page.dpi;
    options.detectOrientation = false;  // upright
    const auto recognised = recognizePage(page.image, options);
    ASSERT_TRUE(recognised);
    const double pointsPerPixel = 72.0 / page.dpi;
    const QSizeF pageSize(page.image.width() * pointsPerPixel, page.image.height() * pointsPerPixel);
    const auto bytes = buildSearchablePdf({ScannedPage{page.image, pageSize, *recognised}});
    ASSERT_TRUE(bytes);

    auto renderer = pdf::PageRenderer::fromBytes(*bytes);
    ASSERT_TRUE(renderer);
    // The text is not drawn: the page looks like the picture alone.
    const auto picture = renderer.value().render(0, 1.0 / pointsPerPixel);
    ASSERT_TRUE(picture);
    const auto onlyPicture = buildSearchablePdf({ScannedPage{page.image, pageSize, std::nullopt}});
    const auto plain = pdf::PageRenderer::fromBytes(*onlyPicture).value().render(0, 1.0 / pointsPerPixel);
    EXPECT_EQ(picture.value().convertToFormat(QImage::Format_RGB32), plain.value().convertToFormat(QImage::Format_RGB32));

    const auto text = renderer.value().text(0);
    ASSERT_TRUE(text);
    const double accuracy = test::wordAccuracy(page.words, text.value().text());
    std::printf("word accuracy of the page's text layer: %.3f\n", accuracy);
    EXPECT_GE(accuracy, 0.95) << text.value().text().toStdString();

    // Search: each of these words is found once, over the box it was printed in.
    for (const QString &needle : {QStringLiteral("committee"), QStringLiteral("harbour"), QStringLiteral("Tuesday")}) {
        const int index = int(page.words.indexOf(needle));
        ASSERT_GE(index, 0);
        const auto found = text.value().find(needle);
        ASSERT_EQ(found.size(), 1u) << needle.toStdString();
        const QRectF box = text.value().boundingBox(found[0]);
        const QRectF printed = onPage(page.boxes[index], pointsPerPixel);
        EXPECT_NEAR(box.left(), printed.left(), 1.5) << needle.toStdString();
        EXPECT_NEAR(box.right(), printed.right(), 1.5) << needle.toStdString();
        EXPECT_NEAR(box.center().y(), printed.center().y(), printed.height() / 3) << needle.toStdString();
    }

    // Selection from the first word to the third: one piece on the first line, over those three words.
    const QRectF first = onPage(page.boxes[0], pointsPerPixel);
    const QRectF third = onPage(page.boxes[2], pointsPerPixel);
    const auto range = text.value().rangeBetween(QPointF(first.left() + 0.5, first.center().y()),
                                                 QPointF(third.right() - 0.5, third.center().y()));
    EXPECT_EQ(text.value().text(range), page.words.mid(0, 3).join(QLatin1Char(' ')));
    const auto rects = text.value().selectionRects(range);
    ASSERT_EQ(rects.size(), 1);
    EXPECT_NEAR(rects[0].left(), first.left(), 1.5);
    EXPECT_NEAR(rects[0].right(), third.right(), 1.5);
    EXPECT_LT(std::abs(rects[0].center().y() - first.center().y()), first.height() / 3);

    // Copy and export read the same words from the file.
    const auto extracted = pdf::extractPageText(*bytes, 0);
    ASSERT_TRUE(extracted);
    EXPECT_GE(test::wordAccuracy(page.words, extracted.value().text), 0.95);
}

TEST(SearchablePdfTest, TextGoesOntoTurnedPagesAsTheyAreShown)
{
    // A page shown a quarter turn clockwise: words given in the shown page's space are found there.
    auto document = pdf::Document::createEmpty();
    ASSERT_TRUE(document.appendBlankPage(QSizeF(400, 300)));
    ASSERT_TRUE(document.setPageRotation(0, 90));
    pdf::InvisibleTextLine line{QRectF(40, 50, 120, 14), {{QStringLiteral("turned"), QRectF(40, 50, 60, 14)},
                                                          {QStringLiteral("page"), QRectF(110, 50, 50, 14)}}};
    ASSERT_TRUE(document.addInvisibleText(0, {line}));
    EXPECT_FALSE(document.addInvisibleText(3, {line})) << "no such page";
    const auto bytes = document.toBytes();
    ASSERT_TRUE(bytes);
    const auto text = pdf::PageRenderer::fromBytes(bytes.value()).value().text(0);
    ASSERT_TRUE(text);
    EXPECT_EQ(text.value().text(), "turned page");
    const auto found = text.value().find(QStringLiteral("page"));
    ASSERT_EQ(found.size(), 1u);
    const QRectF box = text.value().boundingBox(found[0]);
    EXPECT_NEAR(box.left(), 110, 1);
    EXPECT_NEAR(box.right(), 160, 1);
    EXPECT_NEAR(box.top(), 50, 2);
    EXPECT_NEAR(box.bottom(), 64, 2);
}

TEST(SearchablePdfTest, APageReadTurnedIsShownUprightWithItsWordsOverIt)
{
    // A landscape picture whose text was found lying a quarter turn back: red above, blue below.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 200; ++x)
            picture.setPixelColor(x, y, Qt::red);
    RecognizedPage read;
    read.turn = 90;
    read.imageSize = QSize(100, 200);  // the picture turned upright
    RecognizedLine line;
    line.box = QRectF(10, 20, 60, 12);
    line.words.append({QStringLiteral("upright"), QRectF(10, 20, 60, 12), 0.9});
    read.lines.append(line);
    const auto bytes = buildSearchablePdf({ScannedPage{picture, QSizeF(100, 200), read}});
    ASSERT_TRUE(bytes);
    auto renderer = pdf::PageRenderer::fromBytes(*bytes);
    ASSERT_TRUE(renderer);
    const auto shown = renderer.value().render(0, 1);
    ASSERT_TRUE(shown);
    // Turned a quarter clockwise, the red top comes to the right.
    EXPECT_GT(shown.value().pixelColor(80, 100).red(), 200);
    EXPECT_GT(shown.value().pixelColor(20, 100).blue(), 200);
    const auto text = renderer.value().text(0);
    ASSERT_TRUE(text);
    const auto found = text.value().find(QStringLiteral("upright"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(text.value().boundingBox(found[0]).left(), 10, 1);
    EXPECT_NEAR(text.value().boundingBox(found[0]).right(), 70, 1);
}
