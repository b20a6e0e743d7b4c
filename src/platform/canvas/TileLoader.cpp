#include "platform/canvas/TileLoader.h"

#include "platform/canvas/MappedPicture.h"
#include "platform/canvas/TileGrid.h"
#include "platform/canvas/ZoomBuckets.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/WorkScheduler.h"
#include "platform/pdf/PageRenderTask.h"
#include "platform/pdf/RendererPool.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace canvas {

namespace {

QString groupOf(const QString &token)
{
    return QStringLiteral("canvas-tiles:") + token;
}

struct TileResult {
    QImage image;
    bool failed = false;
    // The renderer gave the drawing up itself once it ran past its budget.
    bool timedOut = false;
};

}  // namespace

TileLoader::TileLoader(TileCache &cache, foundation::WorkScheduler &scheduler, pdf::RendererPool &pool,
                       std::chrono::milliseconds renderBudget)
    : m_cache(cache), m_scheduler(scheduler), m_pool(pool), m_renderBudget(renderBudget)
{
}

TileLoader::~TileLoader()
{
    *m_alive = false;
    cancelAll();
}

void TileLoader::setDocument(std::shared_ptr<const CanvasDocument> document)
{
    // A tile drawn ahead from another source than the document gives its page (stored page counts that
    // did not match the pages read) would show the wrong picture, or a placeholder: it is given up.
    for (auto it = m_prefetched.cbegin(); it != m_prefetched.cend(); ++it) {
        const TileKey &key = it.key();
        if (!document || key.document != document->token)
            continue;  // another token's tiles go below
        const bool sameSource = key.page < document->pageCount() &&
                                document->pages[size_t(key.page)].source.rendererToken == it.value().first &&
                                document->pages[size_t(key.page)].source.index == it.value().second;
        if (sameSource)
            continue;
        if (const auto found = m_inFlight.constFind(key); found != m_inFlight.constEnd()) {
            found.value()->cancel();
            m_inFlight.erase(found);
        }
        m_cache.remove(key);
    }
    m_prefetched.clear();
    // Renders of the new document's token (asked for ahead by prefetch) go on.
    for (auto it = m_inFlight.begin(); it != m_inFlight.end();) {
        if (!document || it.key().document != document->token) {
            it.value()->cancel();
            it = m_inFlight.erase(it);
        } else {
            ++it;
        }
    }
    m_failed.clear();
    // A page that overran stays given up while its token is shown: drawing it again would only tie
    // up another worker for as long.
    for (auto it = m_overrunPages.begin(); it != m_overrunPages.end();) {
        if (!document || it->first != document->token)
            it = m_overrunPages.erase(it);
        else
            ++it;
    }
    if (m_document && (!document || document->token != m_document->token))
        invalidateDocument(m_document->token);
    m_document = std::move(document);
}

void TileLoader::invalidateDocument(const QString &token)
{
    for (auto it = m_inFlight.begin(); it != m_inFlight.end();) {
        if (it.key().document == token) {
            it.value()->cancel();
            it = m_inFlight.erase(it);
        } else {
            ++it;
        }
    }
    m_cache.removeDocument(token);
    for (auto it = m_overrunPages.begin(); it != m_overrunPages.end();) {
        if (it->first == token)
            it = m_overrunPages.erase(it);
        else
            ++it;
    }
    QSet<QString> renderers;
    if (m_document && m_document->token == token) {
        for (const CanvasPage &page : m_document->pages)
            renderers.insert(page.source.rendererToken);
    }
    renderers.insert(token);
    for (const QString &renderer : renderers)
        m_pool.forget(renderer);
}

void TileLoader::cancelAll()
{
    for (const auto &work : std::as_const(m_inFlight))
        work->cancel();
    m_inFlight.clear();
}

void TileLoader::collect(const QRectF &noteRect, int bucket, bool visible, const QPointF &centre,
                         QList<Wanted> &wanted, QSet<TileKey> &seen) const
{
    const pdf::NoteLayout &layout = m_document->layout;
    for (int index : layout.pagesMeeting(noteRect)) {
        if (index >= m_document->pageCount())
            continue;
        const CanvasPage &page = m_document->pages[size_t(index)];
        const TileGrid grid(page.cropInPage, bucket);
        const QRectF inPage = noteRect.intersected(page.noteRect).translated(-page.noteRect.topLeft());
        for (const QPoint &tile : grid.tilesMeeting(inPage)) {
            TileKey key{m_document->token, index, bucket, tile.x(), tile.y()};
            if (seen.contains(key))
                continue;
            seen.insert(key);
            const QPointF tileCentre = grid.pageRect(tile.x(), tile.y()).center() + page.noteRect.topLeft();
            const QPointF d = tileCentre - centre;
            wanted.append(Wanted{std::move(key), d.x() * d.x() + d.y() * d.y(), visible});
        }
    }
}

void TileLoader::update(const QRectF &visibleNoteRect, int bucket, Neighbours neighbours)
{
    m_lastVisible = visibleNoteRect;
    m_lastBucket = bucket;
    if (!m_document)
        return;  // only tiles asked for ahead can be rendering: they wait for their document
    if (visibleNoteRect.isEmpty()) {
        cancelAll();
        return;
    }
    QList<Wanted> wanted;
    QSet<TileKey> seen;
    const QPointF centre = visibleNoteRect.center();
    collect(visibleNoteRect, bucket, true, centre, wanted, seen);
    const auto missing = [this](const Wanted &tile) {
        return !hasFailed(tile.key) && !m_cache.contains(tile.key);
    };
    // The neighbours never take workers from the visible tiles: they wait until every visible tile is
    // in, or draw meanwhile on the workers that the visible tiles and the main thread leave free.
    const bool visibleComplete = std::none_of(wanted.begin(), wanted.end(), missing);
    const qsizetype visibleCount = wanted.size();
    // The visible tiles are the last the cache gives up.
    for (const Wanted &tile : std::as_const(wanted))
        m_cache.find(tile.key);
    const double screen = visibleNoteRect.height();
    QSet<TileKey> neighbourhood = seen;
    collect(visibleNoteRect.adjusted(0, -screen, 0, screen), bucket, false, centre, wanted, neighbourhood);
    // Neighbours that would push visible tiles out of a small cache are not worth drawing.
    qint64 bytes = 0;
    for (const Wanted &tile : std::as_const(wanted))
        bytes += tileBytes(tile.key);
    const bool neighboursFit = bytes <= m_cache.capacityBytes();
    std::stable_sort(wanted.begin(), wanted.begin() + visibleCount,
                     [](const Wanted &a, const Wanted &b) { return a.distance < b.distance; });
    std::stable_sort(wanted.begin() + visibleCount, wanted.end(),
                     [](const Wanted &a, const Wanted &b) { return a.distance < b.distance; });

    for (auto it = m_inFlight.begin(); it != m_inFlight.end();) {
        if (!neighbourhood.contains(it.key())) {
            it.value()->cancel();
            it = m_inFlight.erase(it);
        } else {
            ++it;
        }
    }
    for (qsizetype i = 0; i < visibleCount; ++i) {
        if (!m_inFlight.contains(wanted[i].key) && missing(wanted[i]))
            request(wanted[i]);
    }
    if (neighbours == Neighbours::Later || !neighboursFit)
        return;
    // Asked of the scheduler (under its queue's lock) only while visible tiles are missing.
    // With every visible tile drawn, neighbours may take every worker.
    const int spareWorkers = visibleComplete ? std::numeric_limits<int>::max()
                                             : m_scheduler.concurrency() - 1 - int(m_inFlight.size());
    int neighboursAsked = 0;
    for (qsizetype i = visibleCount; i < wanted.size(); ++i) {
        if (neighboursAsked >= spareWorkers)
            break;
        if (!m_inFlight.contains(wanted[i].key) && missing(wanted[i])) {
            request(wanted[i]);
            ++neighboursAsked;
        }
    }
}

qint64 TileLoader::tileBytes(const TileKey &key) const
{
    const CanvasPage &page = m_document->pages[size_t(key.page)];
    const QRect pixels = TileGrid(page.cropInPage, key.bucket).pixelRect(key.column, key.row);
    return mappedPictureBytes(qint64(pixels.width()) * pixels.height() * 4);
}

void TileLoader::request(const Wanted &wanted)
{
    const CanvasPage &page = m_document->pages[size_t(wanted.key.page)];
    const TileGrid grid(page.cropInPage, wanted.key.bucket);
    schedule(wanted.key, page.source, grid.pixelRect(wanted.key.column, wanted.key.row),
             wanted.visible ? foundation::WorkPriority::Visible : foundation::WorkPriority::Near);
}

void TileLoader::prefetch(const QString &token, int page, const PageSource &source, int bucket,
                          const QList<QPoint> &tiles)
{
    for (const QPoint &tile : tiles) {
        const TileKey key{token, page, bucket, tile.x(), tile.y()};
        if (m_inFlight.contains(key) || m_cache.contains(key) || m_overrunPages.contains({token, page}))
            continue;
        m_prefetched.insert(key, {source.rendererToken, source.index});
        // The renderer clips the square to the page's picture, as TileGrid clips it.
        schedule(key, source, QRect(tile.x() * kTileSide, tile.y() * kTileSide, kTileSide, kTileSide),
                 foundation::WorkPriority::Visible);
    }
}

void TileLoader::schedule(const TileKey &key, const PageSource &source, const QRect &pixels,
                          foundation::WorkPriority priority)
{
    const double scale = bucketScale(key.bucket);
    pdf::RendererPool *pool = &m_pool;
    auto handle = std::make_shared<std::shared_ptr<foundation::ScheduledWork>>();
    // Called from the worker when the drawing begins: the page is given up once it runs past its
    // budget and the allowance. The handle is set before the main queue runs anything posted now.
    const std::chrono::milliseconds budget = m_renderBudget;
    auto watch = [this, alive = m_alive, key, handle, budget] {
        foundation::DispatchQueue::main().asyncAfter(budget + pdf::overrunAllowance(budget),
                                                     [this, alive, key, handle] {
                                                         if (*alive)
                                                             overran(key, *handle);
                                                     });
    };
    auto work = m_scheduler.schedule<TileResult>(
        priority, groupOf(key.document),
        [source, scale, pixels, pool, budget, watch](const std::atomic<bool> &cancelled) -> TileResult {
            if (cancelled.load())
                return {};
            if (source.bytes.isEmpty())
                return TileResult{{}, true};
            pdf::Result<pdf::RendererPool::Lease> renderer =
                pool->acquire(source.rendererToken, [&] { return source.bytes; }, source.qpdfPageCount);
            if (!renderer)
                return TileResult{{}, true};
            watch();
            const pdf::RenderLimits limits{budget, &cancelled};
            pdf::Result<QImage> image =
                renderer.value()->renderRegion(source.index, scale, pixels, pdf::PageBox::Crop, limits);
            if (!image) {
                const auto code = image.error().code;
                const bool aborted = code == pdf::Error::Code::Cancelled || cancelled.load();
                return TileResult{{}, !aborted, !aborted && code == pdf::Error::Code::TimedOut};
            }
            // The raster engine draws RGB32 pictures without converting them on every paint. The picture
            // is taken out of the result, so converting and setting its ratio reuse its pixels: a copy
            // still shared with the result would be copied whole on the ratio change.
            QImage picture = std::move(image).value().convertToFormat(QImage::Format_RGB32);
            picture.setDevicePixelRatio(1);
            return TileResult{mappedCopy(picture), false};
        },
        [this, alive = m_alive, key, handle](std::optional<TileResult> result) {
            if (!*alive)
                return;
            if (result && result->timedOut)
                overran(key, *handle);
            else
                finished(key, *handle, result ? std::move(result->image) : QImage(), result && result->failed);
        });
    *handle = work;
    m_inFlight.insert(key, std::move(work));
}

void TileLoader::overran(const TileKey &key, const std::shared_ptr<foundation::ScheduledWork> &work)
{
    const auto found = m_inFlight.constFind(key);
    if (found == m_inFlight.constEnd() || found.value() != work)
        return;  // finished in time, cancelled, or asked for again since
    m_overrunPages.insert({key.document, key.page});
    // The page's other tiles read the same content: cancelled with this one. Those already drawing
    // stop when poppler next checks the flag; their workers stay busy until then.
    QList<TileKey> givenUp;
    for (auto it = m_inFlight.begin(); it != m_inFlight.end();) {
        if (it.key().document == key.document && it.key().page == key.page) {
            it.value()->cancel();
            givenUp.append(it.key());
            it = m_inFlight.erase(it);
        } else {
            ++it;
        }
    }
    if (tileArrived) {
        for (const TileKey &tile : std::as_const(givenUp))
            tileArrived(tile);
    }
    if (m_document && !m_lastVisible.isEmpty())
        update(m_lastVisible, m_lastBucket);
}

void TileLoader::finished(const TileKey &key, const std::shared_ptr<foundation::ScheduledWork> &work,
                          QImage image, bool failed)
{
    const auto found = m_inFlight.constFind(key);
    if (found == m_inFlight.constEnd() || found.value() != work)
        return;  // cancelled, or asked for again since
    m_inFlight.erase(found);
    if (work->isCancelled())
        return;
    if (failed)
        m_failed.insert(key);
    else if (!image.isNull())
        m_cache.insert(key, image, mappedPictureBytes(image.sizeInBytes()));
    else
        return;
    if (tileArrived)
        tileArrived(key);
    // The last visible tile in: the neighbours' turn.
    if (m_document && !m_lastVisible.isEmpty()) {
        if (neighboursDue && isShown(key)) {
            update(m_lastVisible, m_lastBucket, Neighbours::Later);
            neighboursDue();
        } else {
            update(m_lastVisible, m_lastBucket);
        }
    }
}

bool TileLoader::isShown(const TileKey &key) const
{
    if (!m_document || key.document != m_document->token || key.page < 0 || key.page >= m_document->pageCount())
        return false;
    const CanvasPage &page = m_document->pages[size_t(key.page)];
    const QRectF inPage = TileGrid(page.cropInPage, key.bucket).pageRect(key.column, key.row);
    return inPage.translated(page.noteRect.topLeft()).intersects(m_lastVisible);
}

}  // namespace canvas
