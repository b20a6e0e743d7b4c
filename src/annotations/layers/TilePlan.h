#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>

namespace annotations {

// The picture of an image record as its tiles cover an image layer: tiles of 504 × 504 picture pixels,
// counted row by row from the top-left, spread over the layer's bounds.
struct TileGrid {
    QSizeF layerSize;    // the layer's bounds
    QSizeF pictureSize;  // `imagewidth` × `imageheight`, in pixels
    int columns = 0;     // `imagetilecolumncount`
    int rows = 0;        // `imagetilerowcount`, else as many as the height needs
};

struct PlannedTile {
    int row = 0;
    int column = 0;
    int index = 0;   // row × columns + column: the number in the tile's file name
    QPointF origin;  // in layer points
};

// The tiles that meet the clip, row by row. The range of rows and columns comes from the clip divided by
// the size of a full tile in layer points, truncated, and is kept inside the grid, so a clip reaching
// past the picture never names a tile of another row. Nothing for an empty grid, a picture or layer
// without size, or a clip that gives no finite range.
QList<PlannedTile> tilesInClip(const TileGrid &grid, const QRectF &clip);

// Where a tile of `tilePixels` goes in the layer: at its origin, its pixel size scaled like the whole
// picture, so a full tile is one tile edge in layer points and an edge tile proportionally smaller.
QRectF tileRect(const TileGrid &grid, const PlannedTile &tile, const QSize &tilePixels);

}  // namespace annotations
