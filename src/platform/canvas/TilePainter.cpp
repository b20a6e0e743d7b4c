#include "platform/canvas/TilePainter.h"

#include "platform/canvas/CanvasDocument.h"
#include "platform/canvas/TileCache.h"
#include "platform/canvas/TileGrid.h"
#include "platform/canvas/ZoomBuckets.h"

#include <QPainter>

namespace canvas {

namespace {

// Other buckets tried while a tile is missing, nearest first among the coarser (cheap, usually there
// from before a zoom) and then the finer ones.
constexpr int kFallbackReach = 6;

void drawTile(QPainter &painter, const QImage &image, const QRectF &target)
{
    // The source is the whole image in pixels and the target is in page points, so a tile of
    // another bucket is scaled to fit by the same call.
    painter.drawImage(target, image, QRectF(QPointF(0, 0), QSizeF(image.size())));
}

void drawFailed(QPainter &painter, const QRectF &rect)
{
    painter.save();
    // Width 0 is Qt's cosmetic pen: the line stays one pixel wide whatever the zoom.
    painter.setPen(QPen(QColor(160, 160, 160), 0));
    painter.drawLine(rect.topLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomLeft());
    painter.restore();
}

// Draws what other buckets have of `area`; coarser buckets first so finer ones end on top.
void drawFallback(QPainter &painter, TileCache &cache, const CanvasDocument &document, int pageIndex, int bucket,
                  const QRectF &area)
{
    const CanvasPage &page = document.pages[size_t(pageIndex)];
    painter.save();
    // Tiles of other buckets can reach beyond the gap; unclipped, they would cover sharp
    // neighbours already drawn.
    painter.setClipRect(area, Qt::IntersectClip);
    auto drawBucket = [&](int other) {
        if (other < kMinimumBucket || other > kMaximumBucket)
            return;
        const TileGrid grid(page.cropInPage, other);
        for (const QPoint &tile : grid.tilesMeeting(area)) {
            if (const QImage *image = cache.peek(TileKey{document.token, pageIndex, other, tile.x(), tile.y()}))
                drawTile(painter, *image, grid.pageRect(tile.x(), tile.y()));
        }
    };
    // For bucket 8 this draws 2 up to 7, then 14 down to 9; 14 to 11 are skipped as above the
    // maximum, and 9 ends on top.
    for (int step = kFallbackReach; step >= 1; --step)
        drawBucket(bucket - step);
    for (int step = kFallbackReach; step >= 1; --step)
        drawBucket(bucket + step);
    painter.restore();
}

}  // namespace

bool paintPageTiles(QPainter &painter, TileCache &cache, const CanvasDocument &document, int pageIndex, int bucket,
                    const QRectF &exposedInPage, const std::function<bool(const TileKey &)> &hasFailed)
{
    if (pageIndex < 0 || pageIndex >= document.pageCount())
        return true;
    const CanvasPage &page = document.pages[size_t(pageIndex)];
    const QRectF paper(QPointF(0, 0), page.noteRect.size());
    const QRectF exposed = exposedInPage.intersected(paper);
    painter.fillRect(exposed, Qt::white);
    const TileGrid grid(page.cropInPage, bucket);
    bool sharp = true;
    for (const QPoint &tile : grid.tilesMeeting(exposed)) {
        const TileKey key{document.token, pageIndex, bucket, tile.x(), tile.y()};
        const QRectF target = grid.pageRect(tile.x(), tile.y());
        if (const QImage *image = cache.find(key)) {
            drawTile(painter, *image, target);
        } else if (hasFailed && hasFailed(key)) {
            // Leaves `sharp` alone, so a page whose only gaps are failed tiles still returns true.
            drawFailed(painter, target);
        } else {
            sharp = false;
            drawFallback(painter, cache, document, pageIndex, bucket, target.intersected(exposed));
        }
    }
    return sharp;
}

}  // namespace canvas
