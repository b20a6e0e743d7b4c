// The tiled drawing of a large image from its stored tiles.

#include "platform/canvas/TilingView.h"

#include <QPainter>

#include <gtest/gtest.h>

using canvas::TileSpan;
using canvas::TilingView;

TEST(TilingView, TheTilesMeetingARectangleFollowTheTileSizeInPoints)
{
    struct Case {
        QRectF rect;
        double scale;
        int lastColumn;
        int lastRow;
    };
    // 256-pixel tiles: 128 points at scale 2, 256 at scale 1.
    const Case cases[] = {
        {QRectF(0, 0, 256, 10), 2, 1, 0},
        {QRectF(0, 0, 128, 10), 2, 0, 0},   // ending exactly on a tile edge takes no further column
        {QRectF(0, 0, 129, 129), 2, 1, 1},
        {QRectF(0, 0, 256, 256), 1, 0, 0},
        {QRectF(0, 0, 300, 20), -1, 1, 0},  // a y-flipped or mirrored context counts by its size
    };
    for (const Case &c : cases) {
        const TileSpan span = canvas::tileSpanOf(c.rect, QSizeF(256, 256), c.scale, -c.scale);
        EXPECT_EQ(span.firstColumn, 0);
        EXPECT_EQ(span.lastColumn, c.lastColumn) << c.rect.width() << " at " << c.scale;
        EXPECT_EQ(span.lastRow, c.lastRow) << c.rect.height() << " at " << c.scale;
    }
    EXPECT_TRUE(canvas::tileSpanOf(QRectF(), QSizeF(256, 256), 1, 1).isEmpty());
    EXPECT_TRUE(canvas::tileSpanOf(QRectF(0, 0, 10, 10), QSizeF(), 1, 1).isEmpty());
}

TEST(TilingView, TilesAreClippedToTheBoundsAndAMissingTileEndsTheDrawing)
{
    // Four 100-pixel tiles of a 150 x 150 image at scale 1; tile (1, 0) is missing.
    const auto source = [](int row, int column) {
        if (row == 1 && column == 0)
            return QImage();
        QImage tile(100, 100, QImage::Format_RGB32);
        tile.fill(QColor(40 * row + 100, 40 * column + 100, 0));
        return tile;
    };
    TilingView view(source, QSizeF(100, 100), QRectF(0, 0, 150, 150));
    QImage canvas(200, 200, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    const auto drawn = view.drawRect(painter, QRectF(0, 0, 150, 150));
    painter.end();
    EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}}));
    EXPECT_EQ(canvas.pixelColor(120, 50), QColor(100, 140, 0)) << "the second tile squeezed into its visible half";
    EXPECT_EQ(canvas.pixelColor(160, 50), QColor(Qt::white)) << "nothing beyond the bounds";
    EXPECT_EQ(canvas.pixelColor(50, 120), QColor(Qt::white)) << "drawing stopped at the missing tile";

    view.setContentScaleFactor(2);
    EXPECT_EQ(view.contentScaleFactor(), 1);
    TilingView withoutSize(source, std::nullopt, QRectF(0, 0, 150, 150));
    QImage other(10, 10, QImage::Format_RGB32);
    QPainter second(&other);
    EXPECT_TRUE(withoutSize.drawRect(second, QRectF(0, 0, 10, 10)).empty());
}
