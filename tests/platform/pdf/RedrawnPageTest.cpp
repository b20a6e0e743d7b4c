/*
 * Redraws pages of one document into another and checks that they come out upright and look like
 * the source as displayed. Fixture bytes are opened, redrawn into an empty target and saved with
 * bytesOf, so the checks read the saved result. Pictures are compared by the ink at their quadrant
 * centres, which shows a wrong turn without needing equal pixels.
 */
#include "platform/pdf/Document.h"
#include "platform/pdf/PageRenderer.h"

#include "DocumentHelpers.h"
#include "PdfFixtures.h"
#include "PixelProbe.h"

#include <gtest/gtest.h>

#include <limits>

using fixtures::FixturePage;
using fixtures::makePdf;
using fixtures::quadrantsOf;

using fixtures::openDocument;
using fixtures::bytesOf;
using fixtures::renderQuarter;

TEST(RedrawnPage, LooksLikeTheSourcePageShownUpright)
{
    // One page per rotation, two of them with media boxes away from the origin, so that a missed
    // turn or a missed shift moves the mark.
    const std::vector<FixturePage> pages = {
        {QRectF(0, 0, 612, 792), 0},
        {QRectF(0, 0, 612, 792), 90},
        {QRectF(50, -100, 400, 200), 180},
        {QRectF(-30, 70, 300, 500), 270},
    };
    const QByteArray sourceBytes = makePdf(pages);
    const pdf::Document source = openDocument(sourceBytes);
    pdf::Document target = pdf::Document::createEmpty();
    for (int i = 0; i < source.pageCount(); ++i) {
        const QSizeF size = source.pageGeometry(i).value().displayedMediaSize();
        ASSERT_TRUE(target.appendRedrawnPage(source, i, size).ok()) << i;
    }
    const QByteArray targetBytes = bytesOf(target);
    const pdf::Document reread = openDocument(targetBytes);
    ASSERT_EQ(reread.pageCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const pdf::PageGeometry geometry = reread.pageGeometry(i).value();
        EXPECT_EQ(geometry.rotation, 0);
        EXPECT_EQ(geometry.mediaBox,
                  QRectF(QPointF(0, 0), source.pageGeometry(i).value().displayedMediaSize()));
        const QImage expected = renderQuarter(sourceBytes, i);
        const QImage actual = renderQuarter(targetBytes, i);
        ASSERT_FALSE(actual.isNull());
        EXPECT_EQ(actual.size(), expected.size());
        EXPECT_EQ(quadrantsOf(actual), quadrantsOf(expected));
    }
}

TEST(RedrawnPage, DrawsTheWholeMediaBoxEvenWhenThePageIsCropped)
{
    // Cropped to its right half, which holds no mark; the redrawn page shows the mark again.
    const QByteArray sourceBytes = makePdf({{QRectF(0, 0, 200, 200), 0, QRectF(100, 0, 100, 200)}});
    const pdf::Document source = openDocument(sourceBytes);
    pdf::Document target = pdf::Document::createEmpty();
    ASSERT_TRUE(target.appendRedrawnPage(source, 0, QSizeF(200, 200)).ok());
    const QImage image = renderQuarter(bytesOf(target), 0);
    EXPECT_EQ(fixtures::inkAt(image, 0.25, 0.25), fixtures::Ink::Red);
}

TEST(RedrawnPage, OutlivesItsSourceAndMayComeFromTheSameDocument)
{
    pdf::Document target = pdf::Document::createEmpty();
    {
        const pdf::Document source = openDocument(makePdf({{QRectF(0, 0, 300, 200), 90}}));
        ASSERT_TRUE(target.appendRedrawnPage(source, 0, QSizeF(200, 300)).ok());
    }
    // The source document is gone by now, and the target serves as both source and destination.
    ASSERT_TRUE(target.appendRedrawnPage(target, 0, QSizeF(200, 300)).ok());
    const QByteArray bytes = bytesOf(target);
    ASSERT_EQ(openDocument(bytes).pageCount(), 2);
    EXPECT_EQ(quadrantsOf(renderQuarter(bytes, 0)), quadrantsOf(renderQuarter(bytes, 1)));
    // Two blank pages would also compare equal, so the mark itself is looked for. The quarter turn
    // takes it from the upper left of the 300 by 200 page to the upper right of the 200 by 300
    // one.
    EXPECT_EQ(fixtures::inkAt(renderQuarter(bytes, 1), 0.75, 0.25), fixtures::Ink::Red);
}

TEST(RedrawnPage, RefusesMissingPagesAndBadSizes)
{
    const pdf::Document source = openDocument(makePdf({{}}));
    pdf::Document target = pdf::Document::createEmpty();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Index 1 is one past the single page. NaN has its own case because nan <= 0 is false, so a
    // plain check for sizes of zero or less would let it through.
    const struct {
        int index;
        QSizeF size;
        pdf::Error::Code code;
    } cases[] = {
        {1, {612, 792}, pdf::Error::Code::PageOutOfRange},
        {-1, {612, 792}, pdf::Error::Code::PageOutOfRange},
        {0, {0, 792}, pdf::Error::Code::InvalidArgument},
        {0, {612, -1}, pdf::Error::Code::InvalidArgument},
        {0, {nan, 792}, pdf::Error::Code::InvalidArgument},
    };
    for (const auto &c : cases) {
        pdf::Result<void> result = target.appendRedrawnPage(source, c.index, c.size);
        ASSERT_FALSE(result.ok()) << c.index;
        EXPECT_EQ(result.error().code, c.code);
    }
    // The cases share one target, so a page left behind by any refusal would show here.
    EXPECT_EQ(target.pageCount(), 0);
}
