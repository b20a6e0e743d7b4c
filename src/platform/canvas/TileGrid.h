#pragma once

#include <QList>
#include <QPoint>
#include <QRectF>
#include <QSize>

namespace canvas {

// How one page's picture at a bucket is cut into tiles: the picture covers the page's crop box
// (cropInPage, page points) at the bucket's scale, kTileSide pixels a tile, the last column and row
// narrower. Sizes round as the renderer's do, so tiles meet without gaps.
class TileGrid {
public:
    TileGrid(const QRectF &cropInPage, int bucket);

    double scale() const { return m_scale; }
    QSize pictureSize() const { return m_picture; }
    int columns() const;
    int rows() const;

    // The tile's pixels in the whole picture.
    QRect pixelRect(int column, int row) const;
    // The tile's rectangle in page points.
    QRectF pageRect(int column, int row) const;
    // The tiles meeting a rectangle in page points, row by row; (column, row) pairs.
    QList<QPoint> tilesMeeting(const QRectF &pageRect) const;

private:
    QRectF m_crop;
    double m_scale;
    QSize m_picture;
};

}  // namespace canvas
