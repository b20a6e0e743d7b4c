#pragma once

#include <QRectF>

#include <functional>

class QPainter;

namespace canvas {

struct CanvasDocument;
class TileCache;
struct TileKey;

// Draws one page from the tiles of the cache: white paper, then for every tile of the bucket that the
// exposed part meets, the tile, or while it is missing the cached tiles of the nearest other buckets
// stretched over its place (coarser ones first); a tile whose page failed shows a grey cross. The
// painter is in page points, origin at the page's upper-left corner. Returns whether every tile of the
// bucket was there (the page is sharp).
bool paintPageTiles(QPainter &painter, TileCache &cache, const CanvasDocument &document, int pageIndex, int bucket,
                    const QRectF &exposedInPage, const std::function<bool(const TileKey &)> &hasFailed = {});

}  // namespace canvas
