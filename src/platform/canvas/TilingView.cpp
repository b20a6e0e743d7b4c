/*
 * Draws a large image from stored tiles, fetching just those that the exposed part needs. paint
 * passes the exposed rectangle to drawRect, which reads the zoom from the painter, gets the range
 * of tiles from tileSpanOf and asks the tile source for them row by row. Both functions derive the
 * tile size in points the same way, and must keep doing so, or the indices would not match the
 * places drawn.
 */
#include "platform/canvas/TilingView.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace canvas {

TileSpan tileSpanOf(const QRectF &rect, const QSizeF &tileSize, double scaleX, double scaleY)
{
    // A mirrored painter has a negative scale; the tile size needs its magnitude alone.
    const double a = std::abs(scaleX);
    const double d = std::abs(scaleY);
    if (rect.isEmpty() || tileSize.isEmpty() || a <= 0 || d <= 0)
        return {};
    const double width = tileSize.width() / a;
    const double height = tileSize.height() / d;
    // With 256-pixel tiles at scale 2 a tile is 128 points wide, so a rectangle from 0 to 512
    // gives columns 0 to floor(511 / 128) = 3; without the 1 taken off, column 4 would be included
    // though it only touches the edge.
    TileSpan span;
    span.firstColumn = int(std::floor(rect.left() / width));
    span.lastColumn = int(std::floor((rect.right() - 1) / width));
    span.firstRow = int(std::floor(rect.top() / height));
    span.lastRow = int(std::floor((rect.bottom() - 1) / height));
    return span;
}

TilingView::TilingView(TileSource tiles, std::optional<QSizeF> tileSize, std::optional<QRectF> bounds,
                       TilingView *related)
    : m_tiles(std::move(tiles)), m_tileSize(tileSize), m_bounds(bounds), m_related(related)
{
    // Without this flag Qt does not work out an exact exposedRect, and paint could not limit
    // itself to the tiles needed.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
}

std::vector<std::pair<int, int>> TilingView::drawRect(QPainter &painter, const QRectF &rect) const
{
    std::vector<std::pair<int, int>> drawn;
    if (!m_tileSize || !m_bounds || !m_tiles)
        return drawn;
    const QTransform &transform = painter.worldTransform();
    const double a = transform.m11();
    const double d = transform.m22();
    const TileSpan span = tileSpanOf(rect, *m_tileSize, a, d);
    if (span.isEmpty())
        return drawn;
    // A span that is not empty means that neither scale is 0, so both divisions are defined.
    const double width = m_tileSize->width() / std::abs(a);
    const double height = m_tileSize->height() / std::abs(d);
    for (int row = span.firstRow; row <= span.lastRow; ++row) {
        for (int column = span.firstColumn; column <= span.lastColumn; ++column) {
            const QImage tile = m_tiles(row, column);
            if (tile.isNull())
                return drawn;  // a missing tile ends this pass
            // The whole stored image is fitted into the clipped target, so an edge tile is taken
            // to hold just the part inside the bounds: with tiles 100 points wide and bounds from
            // 0 to 250, column 2 is drawn 50 wide.
            const QRectF target = QRectF(column * width, row * height, width, height).intersected(*m_bounds);
            if (!target.isEmpty())
                painter.drawImage(target, tile);
            drawn.emplace_back(row, column);
        }
    }
    return drawn;
}

void TilingView::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    drawRect(*painter, option->exposedRect.isEmpty() ? boundingRect() : option->exposedRect);
}

}  // namespace canvas
