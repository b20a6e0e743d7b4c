/*
 * Renders a real grid view and reads single pixels back to check how a document cell is painted.
 * The grid gets a fixed palette and thumbnails of one flat colour, so the expected value of a
 * pixel can be worked out from the colours and an alpha. One test walks outwards from the middle
 * of a page to find its edge, one looks through transparent thumbnails, and one compares a partial
 * paint with the full picture.
 */
#include "library/LibraryGridView.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace library {
namespace {

// Its three channels differ from each other and from white, so a wrong background or swapped
// channels would show.
const QColor kBase(250, 236, 210);

IconItemPtr documentCell(int number, const QImage &thumbnail)
{
    auto item = std::make_shared<IconItem>();
    item->recordID = QStringLiteral("doc-%1").arg(number);
    item->type = IconItem::Document;
    item->title = QStringLiteral("Document %1").arg(number);
    item->thumb = thumbnail;
    item->thumbValid = true;
    return item;
}

QImage filled(QImage::Format format, const QColor &colour)
{
    QImage image(60, 80, format);
    image.fill(colour);
    return image;
}

// A shown grid of document cells on a light background of a known colour.
struct ShownGrid {
    LibraryGridView view;

    // The palette, size and items are set before the view is shown, and the events are processed
    // so that the layout is in place when a test asks for cell rectangles.
    explicit ShownGrid(const QList<IconItemPtr> &items)
    {
        QPalette colours = QApplication::palette();
        colours.setColor(QPalette::Base, kBase);
        colours.setColor(QPalette::Text, Qt::black);
        view.setPalette(colours);
        view.resize(900, 700);
        view.setItems(items);
        view.show();
        QCoreApplication::processEvents();
    }

    // Converted to RGB32 so that each pixel reads as opaque and compares directly with qRgb
    // values.
    QImage picture() { return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// The result of laying black with this alpha over the colour, in whole numbers rounded down: a red
// of 250 under alpha 45 becomes 250 * 210 / 255 = 205.
QRgb darkenedBy(const QColor &colour, int alpha)
{
    const int keep = 255 - alpha;
    return qRgb(colour.red() * keep / 255, colour.green() * keep / 255, colour.blue() * keep / 255);
}

TEST(GridCellPaintTest, APageStandsOnTheCellBackgroundWithItsHairlineAndShadow)
{
    ShownGrid grid({documentCell(0, filled(QImage::Format_RGB32, Qt::red))});
    const QImage shown = grid.picture();
    const QRectF cell = grid.view.cellRect(0);
    const QSizeF picture = grid.view.pictureSize();
    const int middle = int(cell.top() + picture.height() / 2);
    int x = int(cell.center().x());
    ASSERT_EQ(shown.pixel(x, middle), qRgb(255, 0, 0)) << "the page shows its thumbnail";
    // Walks right from the middle of the page; x ends on the first pixel that is no longer the
    // thumbnail's red, which is the hairline. The shadow is then at x + 1 and x + 2.
    while (x < shown.width() && shown.pixel(x, middle) == qRgb(255, 0, 0))
        ++x;
    EXPECT_EQ(shown.pixel(x, middle), darkenedBy(Qt::red, 50)) << "the hairline round the page";
    EXPECT_EQ(shown.pixel(x + 1, middle), darkenedBy(kBase, 45)) << "the shadow on the cell background";
    EXPECT_EQ(shown.pixel(x + 2, middle), darkenedBy(kBase, 45));
    EXPECT_EQ(shown.pixel(x + 3, middle), kBase.rgb()) << "the cell background beside the shadow";
    // The shadow's top right corner, beside the page's first row, is background too.
    int top = middle;
    // Climbs the page's last column until the pixel above is background, so top is the uppermost
    // painted row there. The shadow has not begun beside that row, but has three rows further
    // down.
    while (top > 0 && shown.pixel(x - 1, top - 1) != kBase.rgb())
        --top;
    EXPECT_EQ(shown.pixel(x + 1, top), kBase.rgb());
    EXPECT_EQ(shown.pixel(x + 1, top + 3), darkenedBy(kBase, 45));
}

TEST(GridCellPaintTest, SeeThroughThumbnailPixelsShowTheCellBackground)
{
    const struct {
        const char *why;
        QColor thumbnail;
        QRgb expected;
    } cases[] = {
        {"a transparent thumbnail", Qt::transparent, kBase.rgb()},
        {"a half transparent black thumbnail", QColor(0, 0, 0, 128), darkenedBy(kBase, 128)},
        {"an opaque thumbnail with an alpha channel", QColor(0, 0, 255), qRgb(0, 0, 255)},
    };
    for (const auto &c : cases) {
        ShownGrid grid({documentCell(0, filled(QImage::Format_ARGB32, c.thumbnail))});
        const QImage shown = grid.picture();
        const QRectF cell = grid.view.cellRect(0);
        const QRgb centre = shown.pixel(int(cell.center().x()), int(cell.top() + grid.view.pictureSize().height() / 2));
        // Blending may round differently from darkenedBy, so each channel may be off by one.
        EXPECT_NEAR(qRed(centre), qRed(c.expected), 1) << c.why;
        EXPECT_NEAR(qGreen(centre), qGreen(c.expected), 1) << c.why;
        EXPECT_NEAR(qBlue(centre), qBlue(c.expected), 1) << c.why;
    }
}

TEST(GridCellPaintTest, ARegionOfSeveralRectanglesIsPaintedInsideThemAsTheWholeViewIs)
{
    QList<IconItemPtr> items;
    // Hues 30 degrees apart give the twelve cells different colours, so a cell painted in
    // another's place is noticed.
    for (int i = 0; i < 12; ++i)
        items << documentCell(i, filled(QImage::Format_RGB32, QColor::fromHsv(i * 30, 200, 220)));
    ShownGrid grid(items);
    const QImage whole = grid.picture();

    // Two cells apart and a strip across the top, as thumbnails arriving during a scroll ask for them.
    const QRegion region = QRegion(grid.view.cellRect(1).toAlignedRect()) + QRegion(grid.view.cellRect(6).toAlignedRect())
                           + QRegion(0, 0, grid.view.viewport()->width(), 40);
    ASSERT_GT(region.rectCount(), 1);
    QImage part(whole.size(), QImage::Format_RGB32);
    // No cell has this green, so a pixel painted outside the region cannot pass for an untouched
    // one.
    part.fill(Qt::green);
    // Qt places the top left of the region's bounding box at the given point. The strip starts at
    // 0,0, so the pixels of both pictures keep the same coordinates.
    grid.view.viewport()->render(&part, QPoint(), region);

    int inside = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            if (region.contains(QPoint(x, y))) {
                ++inside;
                ASSERT_EQ(part.pixel(x, y), whole.pixel(x, y)) << "inside the region at " << x << "," << y;
            } else {
                ASSERT_EQ(part.pixel(x, y), QColor(Qt::green).rgb()) << "outside the region at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(inside, 0);
}

}  // namespace
}  // namespace library
