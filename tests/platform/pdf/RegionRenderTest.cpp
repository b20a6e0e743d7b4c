/*
 * Checks that drawing a rectangle of a page gives the same picture as cutting it from the whole
 * page, and that edges, size caps, budgets and cancelling are handled on that path. Regions are
 * given in pixels of the page's picture at the chosen scale, the grid that pictureSize reports.
 * makeDrawingPdf supplies pages full of slanted edges, regionRendererFor opens them, and compare
 * measures how far two pictures differ. The budget test uses the slow fixture instead, since it
 * needs a drawing that cannot finish in time.
 */
#include "platform/pdf/PageRenderer.h"

#include "SlowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Pages of slanted fills and strokes at fractional coordinates, so that every region boundary cuts
// through anti-aliased edges: the first upright, the second turned a quarter with its crop box inside
// a media box that starts away from the origin.
QByteArray makeDrawingPdf()
{
    QPDF pdf;
    pdf.emptyPDF();
    // Both pages share this content. It uses path and colour operators alone, with no fonts or
    // images, which is why an empty resource dictionary is enough.
    const std::string content =
        "0.9 0.2 0.1 rg 13.37 17.71 m 183.2 60.13 l 90.55 190.9 l f\n"
        "0.1 0.4 0.9 rg 150.25 150.5 m 310.7 170.3 l 240.1 390.45 l f\n"
        "0 0.6 0.2 RG 1.7 w 5.5 395.5 m 300.3 3.3 l S\n"
        "0.3 0.3 0.3 RG 0.6 w 20.1 250.2 m 280.9 251.7 l 120.4 330.8 l h S\n";
    const struct {
        QRectF mediaBox;
        std::optional<QRectF> cropBox;
        int rotation;
    } pages[] = {
        {QRectF(0, 0, 321.5, 401.25), std::nullopt, 0},
        {QRectF(-20, -10, 340, 420), QRectF(-5, 0, 321.5, 401.25), 90},
    };
    QPDFPageDocumentHelper helper(pdf);
    // Pages are appended in this order, so the upright page has index 0 and the turned one index
    // 1. A page without a crop box falls back to its media box, which makes both box choices show
    // the same area on page 0.
    for (const auto &spec : pages) {
        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", fixtures::fixtureRectangle(spec.mediaBox));
        if (spec.cropBox)
            page.replaceKey("/CropBox", fixtures::fixtureRectangle(*spec.cropBox));
        if (spec.rotation)
            page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(spec.rotation));
        page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
        helper.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    }
    return fixtures::writeFixture(pdf);
}

pdf::PageRenderer regionRendererFor(const QByteArray &bytes)
{
    pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(bytes);
    // ADD_FAILURE is used because the ASSERT macros work only in functions that return void.
    if (!renderer.ok())
        ADD_FAILURE() << renderer.error().message.toStdString();
    return std::move(renderer).value();
}

// How far two pictures of one size differ: the largest channel difference of any pixel, and the share of
// pixels that differ by more than a rounding step.
struct Difference {
    // Runs from 0 to 255, with alpha counted as a channel like the others.
    int largest = 0;
    double shareOff = 0;
};

// Both pictures must have the same size: the loops take their bounds from the first and read the
// second at the same positions. The region test asserts equal sizes before calling this.
Difference compare(const QImage &a, const QImage &b)
{
    // One common format with 32 bits per pixel is needed so that the scan lines can be read as
    // QRgb values, whatever format the renderer returned.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    Difference d;
    qint64 off = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            const int delta = std::max({std::abs(qRed(p[column]) - qRed(q[column])),
                                        std::abs(qGreen(p[column]) - qGreen(q[column])),
                                        std::abs(qBlue(p[column]) - qBlue(q[column])),
                                        std::abs(qAlpha(p[column]) - qAlpha(q[column]))});
            d.largest = std::max(d.largest, delta);
            if (delta > 2)
                ++off;
        }
    }
    // The product is taken in 64 bits so that large pictures do not overflow, and the floor of 1
    // keeps an empty picture from dividing by zero.
    d.shareOff = double(off) / std::max<qint64>(1, qint64(x.width()) * x.height());
    return d;
}

}  // namespace

TEST(RegionRender, ARegionMatchesTheSameRegionCutFromTheWholePage)
{
    const pdf::PageRenderer renderer = regionRendererFor(makeDrawingPdf());
    for (int page : {0, 1}) {
        for (pdf::PageBox box : {pdf::PageBox::Crop, pdf::PageBox::Media}) {
            for (double scale : {0.5, 1.37, 3.0}) {
                SCOPED_TRACE(testing::Message() << "page " << page << " box " << int(box) << " scale " << scale);
                const pdf::Result<QImage> whole = renderer.render(page, scale, box);
                ASSERT_TRUE(whole.ok()) << whole.error().message.toStdString();
                const QSize size = whole.value().size();
                // Callers can lay out tiles from pictureSize without drawing the page, so it has
                // to agree with the real picture to the pixel.
                const pdf::Result<QSize> reported = renderer.pictureSize(page, scale, box);
                ASSERT_TRUE(reported.ok());
                EXPECT_EQ(reported.value(), size);
                const QRect regions[] = {
                    QRect(0, 0, 64, 64),
                    QRect(size.width() / 3, size.height() / 4, 97, 131),
                    QRect(size.width() - 40, size.height() / 2, 40, 55),
                    QRect(QPoint(0, 0), size),
                };
                for (const QRect &region : regions) {
                    SCOPED_TRACE(testing::Message() << "region " << region.x() << "," << region.y() << " "
                                                    << region.width() << "x" << region.height());
                    const pdf::Result<QImage> part = renderer.renderRegion(page, scale, region, box);
                    ASSERT_TRUE(part.ok()) << part.error().message.toStdString();
                    // Some regions overrun the page. The turned page at scale 0.5 is about 161
                    // pixels high; the second region starts at row 40 and asks for 131 rows, up to
                    // 171, so the last ones are cut off.
                    const QRect onPage = region.intersected(QRect(QPoint(0, 0), size));
                    ASSERT_EQ(part.value().size(), onPage.size());
                    // The ratio makes the tile's logical size a size in points: 64 pixels at scale
                    // 0.5 stand for 128 points.
                    EXPECT_DOUBLE_EQ(part.value().devicePixelRatio(), scale);
                    const Difference d = compare(part.value(), whole.value().copy(onPage));
                    // Anti-aliased edges may differ a little, so equality is not required. The
                    // first limit catches a pixel that is plainly wrong, the second a small shift
                    // along many edges: in a 64 by 64 tile at most 81 of the 4096 pixels may be
                    // off.
                    EXPECT_LE(d.largest, 64);
                    EXPECT_LE(d.shareOff, 0.02);
                }
            }
        }
    }
}

TEST(RegionRender, TilesAtThePageEdgeAreClippedToThePage)
{
    const pdf::PageRenderer renderer = regionRendererFor(makeDrawingPdf());
    const pdf::Result<QSize> size = renderer.pictureSize(0, 2);
    ASSERT_TRUE(size.ok());
    const int w = size.value().width(), h = size.value().height();
    // The expected size is the overlap with the page. The last tile starts at -100, -50, so its
    // 256 by 256 pixels keep 256 - 100 = 156 columns and 256 - 50 = 206 rows.
    const struct {
        QRect tile;
        QSize expected;
    } cases[] = {
        {QRect(w - 30, 0, 256, 256), QSize(30, 256)},
        {QRect(0, h - 7, 256, 256), QSize(256, 7)},
        {QRect(w - 30, h - 7, 256, 256), QSize(30, 7)},
        {QRect(-100, -50, 256, 256), QSize(156, 206)},
    };
    for (const auto &c : cases) {
        const pdf::Result<QImage> tile = renderer.renderRegion(0, 2, c.tile);
        ASSERT_TRUE(tile.ok()) << tile.error().message.toStdString();
        EXPECT_EQ(tile.value().size(), c.expected);
    }
    // Column w and row h are the first ones past the page, and the third rectangle ends at column
    // -1, so these touch the page without overlapping it. They are errors, as is an empty
    // rectangle, rather than empty pictures.
    for (const QRect &outside : {QRect(w, 0, 256, 256), QRect(0, h, 10, 10), QRect(-300, 0, 300, 10), QRect()}) {
        const pdf::Result<QImage> tile = renderer.renderRegion(0, 2, outside);
        ASSERT_FALSE(tile.ok());
        EXPECT_EQ(tile.error().code, pdf::Error::Code::InvalidArgument);
    }
}

TEST(RegionRender, ThePixelCapsApplyToTheRegionDrawn)
{
    const pdf::PageRenderer renderer = regionRendererFor(makeDrawingPdf());
    // 321.5 points at scale 120 are some 38,580 pixels: too wide for one picture, fine for a tile.
    const double deep = 120;
    const pdf::Result<QImage> whole = renderer.render(0, deep);
    ASSERT_FALSE(whole.ok());
    EXPECT_EQ(whole.error().code, pdf::Error::Code::InvalidArgument);
    const pdf::Result<QImage> tile = renderer.renderRegion(0, deep, QRect(20000, 30000, 256, 256));
    ASSERT_TRUE(tile.ok()) << tile.error().message.toStdString();
    EXPECT_EQ(tile.value().size(), QSize(256, 256));

    // A region over the caps is refused before anything is allocated.
    const qint64 side = pdf::PageRenderer::kMaximumSide;
    // Both rectangles lie within the page's picture of about 38,580 by 48,150 pixels, so clipping
    // cannot bring them under the caps. The first is one pixel too wide; the second has 400
    // million pixels.
    for (const QRect &huge : {QRect(0, 0, int(side) + 1, 10), QRect(0, 0, 20000, 20000)}) {
        const pdf::Result<QImage> refused = renderer.renderRegion(0, deep, huge);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().code, pdf::Error::Code::InvalidArgument);
    }
    // So is a page whose whole picture would pass the largest side a region may be cut from.
    const double beyond = 2.0 * pdf::PageRenderer::kMaximumRegionPageSide / 321.5;
    EXPECT_EQ(renderer.renderRegion(0, beyond, QRect(0, 0, 16, 16)).error().code,
              pdf::Error::Code::InvalidArgument);
    EXPECT_FALSE(renderer.pictureSize(0, beyond).ok());
    for (double bad : {0.0, -1.0, std::nan("")})
        EXPECT_EQ(renderer.renderRegion(0, bad, QRect(0, 0, 16, 16)).error().code,
                  pdf::Error::Code::InvalidArgument);
    EXPECT_EQ(renderer.renderRegion(7, 1, QRect(0, 0, 16, 16)).error().code, pdf::Error::Code::PageOutOfRange);
}

TEST(RegionRender, GivesUpOnItsBudgetOrWhenCancelled)
{
    const pdf::PageRenderer renderer = regionRendererFor(fixtures::makeSlowPdf());
    const QRect region(0, 0, 300, 300);
    const pdf::Result<QImage> late =
        renderer.renderRegion(0, 1, region, pdf::PageBox::Crop, {std::chrono::milliseconds(1)});
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.error().code, pdf::Error::Code::TimedOut);
    // The flag is set before drawing starts, and the budget of a minute keeps a timeout from being
    // the reason for stopping.
    const std::atomic<bool> cancelled{true};
    const pdf::Result<QImage> stopped =
        renderer.renderRegion(0, 1, region, pdf::PageBox::Crop, {std::chrono::milliseconds(60000), &cancelled});
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error().code, pdf::Error::Code::Cancelled);
}
