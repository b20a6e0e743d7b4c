/*
 * Tile positions are worked out in whole picture pixels and turned into page points by dividing by
 * the scale and adding the crop box's corner; tilesMeeting() goes the other way, from points to
 * tile numbers.
 */
#include "platform/canvas/TileGrid.h"

#include "platform/canvas/TileKey.h"
#include "platform/canvas/ZoomBuckets.h"

#include <algorithm>
#include <cmath>

namespace canvas {

TileGrid::TileGrid(const QRectF &cropInPage, int bucket) : m_crop(cropInPage), m_scale(bucketScale(bucket))
{
    // As the renderer sizes a whole picture: each side rounded to the nearest pixel.
    m_picture = QSize(int(cropInPage.width() * m_scale + 0.5), int(cropInPage.height() * m_scale + 0.5));
}

int TileGrid::columns() const
{
    // Rounds up: 1025 pixels need two columns, and an empty picture has none.
    return (m_picture.width() + kTileSide - 1) / kTileSide;
}

int TileGrid::rows() const
{
    return (m_picture.height() + kTileSide - 1) / kTileSide;
}

QRect TileGrid::pixelRect(int column, int row) const
{
    // In a picture 1500 pixels wide, column 1 starts at 1024 and is cut to 476.
    return QRect(column * kTileSide, row * kTileSide, kTileSide, kTileSide)
        .intersected(QRect(QPoint(0, 0), m_picture));
}

QRectF TileGrid::pageRect(int column, int row) const
{
    const QRect pixels = pixelRect(column, row);
    return QRectF(m_crop.topLeft() + QPointF(pixels.topLeft()) / m_scale, QSizeF(pixels.size()) / m_scale);
}

QList<QPoint> TileGrid::tilesMeeting(const QRectF &pageRect) const
{
    QList<QPoint> tiles;
    const QRectF part = pageRect.intersected(m_crop);
    if (part.isEmpty() || m_picture.isEmpty())
        return tiles;
    const double side = kTileSide / m_scale;
    const int firstColumn = std::max(0, int(std::floor((part.left() - m_crop.left()) / side)));
    // The right edge is exclusive: at scale 1, a part ending at exactly 1024 gives ceil(1) - 1 = 0
    // and leaves column 1 out. The clamp matters where the picture's size was rounded down: 1024.3
    // points make 1024 pixels, so column 1 doesn't exist.
    const int lastColumn = std::min(columns() - 1, int(std::ceil((part.right() - m_crop.left()) / side)) - 1);
    const int firstRow = std::max(0, int(std::floor((part.top() - m_crop.top()) / side)));
    const int lastRow = std::min(rows() - 1, int(std::ceil((part.bottom() - m_crop.top()) / side)) - 1);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
            tiles.append(QPoint(column, row));
    return tiles;
}

}  // namespace canvas
