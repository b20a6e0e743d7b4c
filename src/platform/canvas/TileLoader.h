#pragma once

#include "platform/canvas/CanvasDocument.h"
#include "platform/canvas/TileCache.h"

#include <QRectF>
#include <QSet>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace foundation {
class ScheduledWork;
class WorkScheduler;
enum class WorkPriority;
}  // namespace foundation

namespace pdf {
class RendererPool;
}

namespace canvas {

// Keeps the tiles around what the view shows rendered: on every update it asks the scheduler for the
// missing tiles of the visible region (visible priority, nearest the view's centre first), then, once
// every visible tile is there and all of them fit in the cache together, for those one screen above and
// below it (near priority), and cancels
// every tile still rendering that left that neighbourhood or belongs to another zoom bucket. Finished tiles
// go into the cache and are announced through tileArrived. Main thread; the renders run on the scheduler's
// workers.
//
// Each tile's drawing has a time budget. Poppler checks it only between the operators it draws, so a
// content stream that keeps it parsing is given up from outside as well: once the budget and
// pdf::overrunAllowance have passed since the drawing began, the whole page counts as failed (its
// other tiles are cancelled and none is asked for again while the document's token stays), and the
// page shows its placeholder. The worker finishes that drawing before it takes other work, so its
// renderer is never used twice at a time; the late picture is dropped.
class TileLoader {
public:
    static constexpr std::chrono::milliseconds kRenderBudget{15000};

    TileLoader(TileCache &cache, foundation::WorkScheduler &scheduler, pdf::RendererPool &pool,
               std::chrono::milliseconds renderBudget = kRenderBudget);
    ~TileLoader();
    TileLoader(const TileLoader &) = delete;
    TileLoader &operator=(const TileLoader &) = delete;

    // Shows another document: the tiles of other tokens still rendering are cancelled. A document
    // with another token also drops the previous token's tiles from the cache and its renderers from
    // the pool (its bytes changed); the same token keeps them.
    void setDocument(std::shared_ptr<const CanvasDocument> document);
    const CanvasDocument *document() const { return m_document.get(); }
    // Forgets every picture of the document token: cached tiles, renders in flight, opened renderers.
    void invalidateDocument(const QString &token);

    // Whether an update asks for the neighbours' tiles itself, or leaves that to a later update.
    enum class Neighbours { Now, Later };
    // The view shows visibleNoteRect at the bucket. With Neighbours::Later only missing visible tiles are
    // asked for (the tiles leaving the neighbourhood are still cancelled): a frame being drawn wakes no
    // worker for tiles it does not show. With Neighbours::Now the neighbours a screen above and below
    // are asked for too: all of them once the visible tiles are in, before that only as many as leave
    // the main thread a processor beside the tiles in flight.
    void update(const QRectF &visibleNoteRect, int bucket, Neighbours neighbours = Neighbours::Now);
    // Starts tiles of a document not shown yet, by (column, row), before its layout is known (the first
    // page of a note while its pages are read): they are kept when a document of that token is set and
    // wants them from the same source (slice and page in it), and cancelled or dropped otherwise. A
    // tile beyond the page fails quietly.
    void prefetch(const QString &token, int page, const PageSource &source, int bucket, const QList<QPoint> &tiles);
    // Cancels every render in flight.
    void cancelAll();

    bool isRendering(const TileKey &key) const { return m_inFlight.contains(key); }
    QList<TileKey> renderingTiles() const { return m_inFlight.keys(); }
    // Tiles whose page could not be drawn, or whose page overran its time budget (shown as a
    // placeholder, not asked for again).
    bool hasFailed(const TileKey &key) const
    {
        return m_failed.contains(key) || m_overrunPages.contains({key.document, key.page});
    }

    // Called on the main thread for every tile that arrived in the cache, or failed.
    std::function<void(const TileKey &key)> tileArrived;
    // When set, a tile that arrives in the region last shown leaves asking for the neighbours to this
    // call instead of asking itself (the view asks once the arrived tile is painted).
    std::function<void()> neighboursDue;

private:
    struct Wanted {
        TileKey key;
        double distance = 0;
        bool visible = true;
    };
    void collect(const QRectF &noteRect, int bucket, bool visible, const QPointF &centre,
                 QList<Wanted> &wanted, QSet<TileKey> &seen) const;
    void request(const Wanted &wanted);
    void schedule(const TileKey &key, const PageSource &source, const QRect &pixels,
                  foundation::WorkPriority priority);
    // Whether the tile is the shown document's and meets the region last shown.
    bool isShown(const TileKey &key) const;
    // The bytes the tile takes in the cache.
    qint64 tileBytes(const TileKey &key) const;
    void finished(const TileKey &key, const std::shared_ptr<foundation::ScheduledWork> &work, QImage image,
                  bool failed);

    // The drawing of the tile ran past its budget (the renderer gave up), or is still running past its
    // budget and allowance: its page is given up, at every zoom.
    void overran(const TileKey &key, const std::shared_ptr<foundation::ScheduledWork> &work);
    TileCache &m_cache;
    foundation::WorkScheduler &m_scheduler;
    pdf::RendererPool &m_pool;
    std::shared_ptr<const CanvasDocument> m_document;
    // What the last update asked for, so the neighbours follow once the visible tiles are in.
    QRectF m_lastVisible;
    int m_lastBucket = 0;
    QHash<TileKey, std::shared_ptr<foundation::ScheduledWork>> m_inFlight;
    QSet<TileKey> m_failed;
    // Tiles asked for ahead of their document, with the renderer token and page they were drawn from.
    QHash<TileKey, std::pair<QString, int>> m_prefetched;
    // Set to false when the loader goes away, so completions still queued do nothing.
    // Pages (token, index) whose drawing overran its budget; kept while the token is shown.
    QSet<std::pair<QString, int>> m_overrunPages;
    const std::chrono::milliseconds m_renderBudget;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace canvas
