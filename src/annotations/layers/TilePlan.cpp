/*
 * Works out which tiles of a picture a clip touches and where they land in the layer. tilesInClip
 * turns the clip into row and column ranges, and tileRect sizes a planned tile from its real pixel
 * size.
 */
#include "annotations/layers/TilePlan.h"

#include "annotations/ImageData.h"

#include <algorithm>
#include <cmath>

namespace annotations {

namespace {

// Tile counts beyond this are not a picture this program wrote.
constexpr int kMaximumTilesPerSide = 4096;

}  // namespace

QList<PlannedTile> tilesInClip(const TileGrid &grid, const QRectF &clip)
{
    const double W = grid.pictureSize.width(), H = grid.pictureSize.height();
    const QSizeF B = grid.layerSize;
    if (!(W > 0 && H > 0 && B.width() > 0 && B.height() > 0) || grid.columns <= 0 ||
        grid.columns > kMaximumTilesPerSide)
        return {};
    // Without a stored row count, a height of 600 pixels gives 2 rows.
    const int rows = grid.rows > 0 ? grid.rows : int(std::ceil(H / imageTileEdge));
    if (rows <= 0 || rows > kMaximumTilesPerSide)
        return {};
    // Size of a full tile in layer points. A picture 1260 pixels wide on a layer 630 points wide
    // spans 2.5 tiles, so tw is 252; its last tile, 252 pixels wide, gets 126 points from
    // tileRect.
    const double tw = B.width() / (W / imageTileEdge), th = B.height() / (H / imageTileEdge);
    const double c0 = clip.left() / tw, c1 = clip.right() / tw, r0 = clip.top() / th, r1 = clip.bottom() / th;
    if (!std::isfinite(c0) || !std::isfinite(c1) || !std::isfinite(r0) || !std::isfinite(r1))
        return {};
    const auto clamp = [](double v, int last) { return int(std::clamp(std::trunc(v), 0.0, double(last))); };
    // Must precede the clamping, which would pull a clip wholly outside the grid onto its border
    // tiles.
    if (c1 < 0 || r1 < 0 || c0 > grid.columns || r0 > rows)
        return {};
    QList<PlannedTile> tiles;
    for (int r = clamp(r0, rows - 1); r <= clamp(r1, rows - 1); ++r) {
        for (int c = clamp(c0, grid.columns - 1); c <= clamp(c1, grid.columns - 1); ++c)
            tiles.append({r, c, r * grid.columns + c, QPointF(c * tw, r * th)});
    }
    return tiles;
}

QRectF tileRect(const TileGrid &grid, const PlannedTile &tile, const QSize &tilePixels)
{
    return QRectF(tile.origin,
                  QSizeF(tilePixels.width() * grid.layerSize.width() / grid.pictureSize.width(),
                         tilePixels.height() * grid.layerSize.height() / grid.pictureSize.height()));
}

}  // namespace annotations
