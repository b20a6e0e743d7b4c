#include "CanvasFixtures.h"

#include "platform/canvas/MappedPicture.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/canvas/TileCache.h"
#include "platform/canvas/TileGrid.h"
#include "platform/canvas/TileLoader.h"
#include "platform/canvas/TilePainter.h"
#include "platform/canvas/ZoomBuckets.h"
#include "platform/foundation/WorkScheduler.h"
#include "platform/pdf/PageRenderer.h"
#include "platform/pdf/RendererPool.h"
#include "support/WaitHelpers.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QRandomGenerator>

using namespace canvas;

namespace {

QImage filled(int side, QColor color)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The largest difference of one colour channel, and the mean over all channels, between two pictures of
// the same size.
struct Difference {
    int largest = 0;
    double mean = 0;
};

Difference difference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    Difference d;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            const int channels[] = {std::abs(qRed(p[column]) - qRed(q[column])),
                                    std::abs(qGreen(p[column]) - qGreen(q[column])),
                                    std::abs(qBlue(p[column]) - qBlue(q[column]))};
            for (int c : channels) {
                d.largest = std::max(d.largest, c);
                sum += c;
            }
        }
    }
    d.mean = sum / (3.0 * x.width() * x.height());
    return d;
}

class TileLoaderTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        loader.cancelAll();
        scheduler.waitUntilAllFinished();
        test::spinFor(20);
    }

    foundation::WorkScheduler scheduler{3};
    pdf::RendererPool pool{8};
    TileCache cache;
    TileLoader loader{cache, scheduler, pool};
};

}  // namespace

TEST(TileCacheTest, NeverExceedsItsBoundAndDropsTheOldestFirst)
{
    const qint64 tile = filled(64, Qt::white).sizeInBytes();
    TileCache cache(tile * 5 + tile / 2);
    QRandomGenerator random(7);
    for (int i = 0; i < 200; ++i) {
        const int side = 16 + int(random.bounded(60));
        cache.insert(TileKey{QStringLiteral("doc"), i, 0, 0, 0}, filled(side, Qt::white));
        ASSERT_LE(cache.sizeBytes(), cache.capacityBytes());
    }
    cache.clear();
    for (int i = 0; i < 5; ++i)
        cache.insert(TileKey{QStringLiteral("doc"), i, 0, 0, 0}, filled(64, Qt::white));
    ASSERT_NE(cache.find(TileKey{QStringLiteral("doc"), 0, 0, 0, 0}), nullptr);  // page 0 used again
    cache.insert(TileKey{QStringLiteral("doc"), 5, 0, 0, 0}, filled(64, Qt::white));
    EXPECT_TRUE(cache.contains(TileKey{QStringLiteral("doc"), 0, 0, 0, 0}));
    EXPECT_FALSE(cache.contains(TileKey{QStringLiteral("doc"), 1, 0, 0, 0}));
    EXPECT_FALSE(cache.insert(TileKey{QStringLiteral("doc"), 9, 0, 0, 0}, filled(512, Qt::white)));  // too large
    cache.setCapacityBytes(tile * 2);
    EXPECT_EQ(cache.count(), 2);
    cache.insert(TileKey{QStringLiteral("other"), 0, 0, 0, 0}, filled(8, Qt::white));
    cache.removeDocument(QStringLiteral("doc"));
    EXPECT_EQ(cache.count(), 1);
    EXPECT_EQ(cache.sizeBytes(), filled(8, Qt::white).sizeInBytes());
}

TEST(TileCacheTest, ATileCountsAsTheMemoryItTakes)
{
    const qint64 tile = filled(64, Qt::white).sizeInBytes();
    TileCache cache(tile * 4);
    // Counted as twice its pixels: two fit, the third drops the oldest.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(cache.insert(TileKey{QStringLiteral("doc"), i, 0, 0, 0}, filled(64, Qt::white), tile * 2));
    EXPECT_EQ(cache.count(), 2);
    EXPECT_EQ(cache.sizeBytes(), tile * 4);
    EXPECT_FALSE(cache.contains(TileKey{QStringLiteral("doc"), 0, 0, 0, 0}));
    // Never less than its pixels.
    cache.clear();
    ASSERT_TRUE(cache.insert(TileKey{QStringLiteral("doc"), 0, 0, 0, 0}, filled(64, Qt::white), 1));
    EXPECT_EQ(cache.sizeBytes(), tile);
    EXPECT_FALSE(cache.insert(TileKey{QStringLiteral("doc"), 1, 0, 0, 0}, filled(8, Qt::white), tile * 5));
}

TEST(TileGridTest, CutsThePictureAsTheRendererSizesIt)
{
    static_assert(kTileSide == 1024);
    // A letter page at bucket 4 (scale 4): 2448 x 3168 pixels, 3 columns and 4 rows of 1024.
    const TileGrid grid(QRectF(0, 0, 612, 792), 4);
    EXPECT_EQ(grid.pictureSize(), QSize(2448, 3168));
    EXPECT_EQ(grid.columns(), 3);
    EXPECT_EQ(grid.rows(), 4);
    EXPECT_EQ(grid.pixelRect(2, 3), QRect(2048, 3072, 400, 96));
    EXPECT_EQ(grid.pageRect(1, 0), QRectF(256, 0, 256, 256));
    // A rectangle ending exactly on a tile edge does not reach into the next tile.
    EXPECT_EQ(grid.tilesMeeting(QRectF(0, 0, 256, 10)), QList<QPoint>{QPoint(0, 0)});
    EXPECT_EQ(grid.tilesMeeting(QRectF(250, 250, 10, 10)),
              (QList<QPoint>{QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}));
    EXPECT_TRUE(grid.tilesMeeting(QRectF(700, 0, 10, 10)).isEmpty());
    // A crop box that does not start at the page's corner moves the tiles with it.
    const TileGrid cropped(QRectF(36, 36, 540, 720), 2);
    EXPECT_EQ(cropped.pageRect(0, 0), QRectF(36, 36, 512, 512));
}

TEST_F(TileLoaderTest, TilesOfAPageEqualTheWholePageRenderedAtTheirScale)
{
    const QByteArray bytes = canvasfixtures::makeTextPdf(2);
    auto document = canvasfixtures::canvasDocument(bytes, QStringLiteral("token-a"));
    ASSERT_TRUE(document);
    for (int bucket : {0, 4}) {
        SCOPED_TRACE(bucket);
        const double scale = bucketScale(bucket);
        loader.setDocument(document);
        loader.update(document->pages[0].noteRect, bucket);
        ASSERT_TRUE(test::spinUntil([&] { return loader.renderingTiles().isEmpty(); }));
        const TileGrid grid(document->pages[0].cropInPage, bucket);
        QImage fromTiles(grid.pictureSize(), QImage::Format_RGB32);
        fromTiles.fill(Qt::red);
        {
            QPainter painter(&fromTiles);
            painter.scale(scale, scale);
            EXPECT_TRUE(paintPageTiles(painter, cache, *document, 0, bucket, document->pages[0].cropInPage));
        }
        pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(bytes);
        ASSERT_TRUE(renderer);
        pdf::Result<QImage> whole = renderer.value().render(0, scale);
        ASSERT_TRUE(whole);
        ASSERT_EQ(whole.value().size(), fromTiles.size());
        const Difference d = difference(whole.value(), fromTiles);
        // Anti-aliased glyph edges may differ slightly where poppler draws a region on its own.
        EXPECT_LT(d.mean, 1.0);
        EXPECT_LE(d.largest, 160);
    }
}

TEST_F(TileLoaderTest, AScrollFarAwayLeavesNoTileOfTheOldRegionRendering)
{
    foundation::WorkScheduler single(1);
    TileCache smallCache;
    TileLoader slow(smallCache, single, pool);
    auto document = canvasfixtures::canvasDocument(canvasfixtures::makeTextPdf(50), QStringLiteral("token-b"));
    ASSERT_TRUE(document);
    slow.setDocument(document);
    const QRectF top(0, 0, 612, 300);
    slow.update(top, 4);  // scale 4: six tiles, one worker, so most are still waiting
    const QList<TileKey> oldTiles = slow.renderingTiles();
    ASSERT_GE(oldTiles.size(), 4);
    const QRectF far(0, 30000, 612, 300);
    slow.update(far, 4);
    QSet<TileKey> cachedAtMove;
    for (const TileKey &key : oldTiles) {
        EXPECT_FALSE(slow.isRendering(key));
        if (smallCache.contains(key))
            cachedAtMove.insert(key);
    }
    for (const TileKey &key : slow.renderingTiles())
        EXPECT_GE(document->pages[size_t(key.page)].noteRect.bottom(), far.top() - far.height());
    ASSERT_TRUE(test::spinUntil([&] { return slow.renderingTiles().isEmpty(); }));
    // What was cancelled never reached the cache, even when its render had already finished.
    for (const TileKey &key : oldTiles)
        EXPECT_EQ(smallCache.contains(key), cachedAtMove.contains(key));
    slow.cancelAll();
    single.waitUntilAllFinished();
    test::spinFor(10);
}

TEST_F(TileLoaderTest, TheCacheStaysWithinItsBoundWhileScrolling)
{
    auto document = canvasfixtures::canvasDocument(canvasfixtures::makeTextPdf(8), QStringLiteral("token-c"));
    ASSERT_TRUE(document);
    // Two pages' tiles as the cache counts them, fewer than a screen and its neighbours.
    const qint64 bound = mappedPictureBytes(qint64(612) * 792 * 4) * 2;
    cache.setCapacityBytes(bound);
    loader.setDocument(document);
    qint64 largest = 0;
    for (double y = 0; y < document->layout.totalHeight(); y += 700) {
        loader.update(QRectF(0, y, 612, 700), 0);
        ASSERT_TRUE(test::spinUntil([&] {
            largest = std::max(largest, cache.sizeBytes());
            return loader.renderingTiles().isEmpty();
        }));
    }
    EXPECT_LE(largest, bound);
    EXPECT_GT(cache.count(), 0);
}

TEST_F(TileLoaderTest, ANewTokenDropsTheOldDocumentsTilesAndFailedPagesAreNotAskedAgain)
{
    const QByteArray bytes = canvasfixtures::makeTextPdf(3);
    auto first = canvasfixtures::canvasDocument(bytes, QStringLiteral("token-d1"));
    loader.setDocument(first);
    loader.update(QRectF(0, 0, 612, 400), 0);
    ASSERT_TRUE(test::spinUntil([&] { return loader.renderingTiles().isEmpty(); }));
    ASSERT_GT(cache.count(), 0);
    auto second = canvasfixtures::canvasDocument(bytes, QStringLiteral("token-d2"));
    loader.setDocument(second);
    EXPECT_EQ(cache.count(), 0);

    // Bytes no renderer reads: the tile fails once and shows a placeholder.
    auto broken = std::make_shared<CanvasDocument>(*second);
    broken->token = QStringLiteral("token-broken");
    for (CanvasPage &page : broken->pages)
        page.source = PageSource{QStringLiteral("token-broken"), QByteArray("not a pdf"), 0, std::nullopt};
    loader.setDocument(broken);
    loader.update(QRectF(0, 0, 612, 400), 0);
    ASSERT_TRUE(test::spinUntil([&] { return loader.renderingTiles().isEmpty(); }));
    const TileKey key{QStringLiteral("token-broken"), 0, 0, 0, 0};
    EXPECT_TRUE(loader.hasFailed(key));
    loader.update(QRectF(0, 0, 612, 400), 0);
    EXPECT_FALSE(loader.isRendering(key));
}

TEST_F(TileLoaderTest, VisibleTilesComeFirstAndAZoomCancelsTheOldBucket)
{
    foundation::WorkScheduler single(1);
    TileCache ownCache;
    TileLoader ordered(ownCache, single, pool);
    auto document = canvasfixtures::canvasDocument(canvasfixtures::makeTextPdf(6), QStringLiteral("token-e"));
    ASSERT_TRUE(document);
    ordered.setDocument(document);
    const QRectF view(0, 800, 612, 400);  // the lower part of page 2 and the top of page 3
    auto visibleOnly = [&](int bucket) {
        for (const TileKey &key : ordered.renderingTiles()) {
            const QRectF tile = TileGrid(document->pages[size_t(key.page)].cropInPage, bucket)
                                    .pageRect(key.column, key.row)
                                    .translated(document->pages[size_t(key.page)].noteRect.topLeft());
            if (!tile.intersects(view))
                return false;
        }
        return true;
    };
    ordered.update(view, 2);
    ASSERT_FALSE(ordered.renderingTiles().isEmpty());
    EXPECT_TRUE(visibleOnly(2));  // the neighbours wait
    const QList<TileKey> bucketTwo = ordered.renderingTiles();

    // Zooming in: nothing of the old bucket renders any more.
    ordered.update(view, 4);
    for (const TileKey &key : ordered.renderingTiles())
        EXPECT_EQ(key.bucket, 4);
    for (const TileKey &key : bucketTwo)
        EXPECT_FALSE(ordered.isRendering(key));

    // Once the visible tiles are in, the neighbours a screen above and below follow.
    ASSERT_TRUE(test::spinUntil([&] { return !ordered.renderingTiles().isEmpty() && !visibleOnly(4); }));
    ordered.cancelAll();
    single.waitUntilAllFinished();
    test::spinFor(10);
}

TEST_F(TileLoaderTest, NeighboursDrawBesideMissingVisibleTilesOnlyOnTheWorkersTheyAndTheMainThreadLeaveFree)
{
    auto document = canvasfixtures::canvasDocument(canvasfixtures::makeTextPdf(6), QStringLiteral("token-spare"));
    ASSERT_TRUE(document);
    const QRectF view(0, 800, 612, 400);  // the lower part of page 2 and the top of page 3
    const int bucket = 4;
    const auto shows = [&](const TileKey &key) {
        const CanvasPage &page = document->pages[size_t(key.page)];
        return TileGrid(page.cropInPage, bucket).pageRect(key.column, key.row).translated(page.noteRect.topLeft()).intersects(view);
    };
    struct Case {
        int workers;
        const char *what;
    };
    for (const Case &c : {Case{1, "one worker"}, Case{2, "two workers: one is the main thread's"},
                          Case{12, "some to spare"}, Case{64, "more than there are neighbours"}}) {
        SCOPED_TRACE(c.what);
        foundation::WorkScheduler workers(c.workers);
        TileCache ownCache;
        TileLoader tiles(ownCache, workers, pool);
        tiles.setDocument(document);
        tiles.update(view, bucket);
        int visible = 0;
        int neighbours = 0;
        for (const TileKey &key : tiles.renderingTiles())
            ++(shows(key) ? visible : neighbours);
        ASSERT_GT(visible, 0);
        // The whole neighbourhood, a screen above and below, as the loader would ask for it at the end.
        QSet<TileKey> around;
        for (int page : document->layout.pagesMeeting(view.adjusted(0, -view.height(), 0, view.height()))) {
            const CanvasPage &p = document->pages[size_t(page)];
            const QRectF inPage = view.adjusted(0, -view.height(), 0, view.height()).intersected(p.noteRect).translated(-p.noteRect.topLeft());
            for (const QPoint &tile : TileGrid(p.cropInPage, bucket).tilesMeeting(inPage))
                around.insert(TileKey{document->token, page, bucket, tile.x(), tile.y()});
        }
        const int allNeighbours = int(around.size()) - visible;
        ASSERT_GT(allNeighbours, 0);
        EXPECT_EQ(neighbours, std::clamp(c.workers - 1 - visible, 0, allNeighbours));
        // Asked again while the visible tiles still draw, the loader asks for no more.
        tiles.update(view, bucket);
        EXPECT_EQ(tiles.renderingTiles().size(), visible + neighbours);
        tiles.cancelAll();
        workers.waitUntilAllFinished();
        test::spinFor(10);
    }
}

TEST_F(TileLoaderTest, TheFirstTwoPagesStartDrawingBeforeTheirDocumentIsSetWhichTakesThemOver)
{
    auto document = canvasfixtures::canvasDocument(canvasfixtures::makeTextPdf(3), QStringLiteral("token-p"));
    ASSERT_TRUE(document);
    NoteCanvasView view(scheduler, pool);
    view.resize(612, 900);  // page 1 and the top of page 2
    view.setZoomScale(1);
    view.show();
    const auto keyOf = [&](int page) { return TileKey{document->token, page, view.currentBucket(), 0, 0}; };
    view.prefetchFirstPage(document->token, document->pages[0].source, document->pages[1].source);
    EXPECT_TRUE(view.tileLoader().isRendering(keyOf(0)));
    EXPECT_TRUE(view.tileLoader().isRendering(keyOf(1)));
    EXPECT_FALSE(view.tileLoader().isRendering(keyOf(2)));
    view.setDocument(document);
    ASSERT_TRUE(test::spinUntil([&] { return view.isSharp(); }));
    EXPECT_TRUE(view.tileCache().contains(keyOf(1)));
    view.close();
    view.tileLoader().cancelAll();
}

TEST_F(TileLoaderTest, APageDrawnAheadFromAnotherSourceThanItsDocumentGivesIsDrawnAgain)
{
    const QByteArray bytes = canvasfixtures::makeTextPdf(3);
    auto document = canvasfixtures::canvasDocument(bytes, QStringLiteral("token-q"));
    ASSERT_TRUE(document);
    const TileKey second{document->token, 1, 0, 0, 0};
    // Page 2 asked for ahead from page 3's place (stored page counts that do not match the pages read),
    // and drawn before the document comes.
    loader.prefetch(document->token, 1, document->pages[2].source, 0, {QPoint(0, 0)});
    ASSERT_TRUE(test::spinUntil([&] { return !loader.isRendering(second); }));
    ASSERT_TRUE(cache.contains(second));
    loader.setDocument(document);
    EXPECT_FALSE(cache.contains(second));
    loader.update(QRectF(0, 800, 612, 400), 0);
    ASSERT_TRUE(test::spinUntil([&] { return cache.contains(second); }));
    pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(bytes);
    ASSERT_TRUE(renderer);
    const pdf::Result<QImage> page2 = renderer.value().render(1, 1);
    ASSERT_TRUE(page2);
    EXPECT_EQ(difference(*cache.peek(second), page2.value()).largest, 0);
}

TEST_F(TileLoaderTest, AScrollStepAsksForTheTilesItShowsAtOnceAndTheirNeighboursOnceItIsPainted)
{
    auto document = canvasfixtures::canvasDocument(canvasfixtures::makeTextPdf(6), QStringLiteral("token-n"));
    ASSERT_TRUE(document);
    NoteCanvasView view(scheduler, pool);
    view.resize(612, 400);
    view.setDocument(document);
    view.setZoomScale(1);
    view.show();
    TileLoader &tiles = view.tileLoader();
    const auto keyOf = [&](int page) { return TileKey{document->token, page, view.currentBucket(), 0, 0}; };
    // Page 1 shown, page 2 its neighbour: both drawn.
    ASSERT_TRUE(test::spinUntil([&] {
        return view.tileCache().contains(keyOf(0)) && view.tileCache().contains(keyOf(1)) &&
               tiles.renderingTiles().isEmpty();
    }));
    ASSERT_FALSE(view.tileCache().contains(keyOf(2)));

    // Down to page 2, already drawn: page 3 is a new neighbour, and the step itself wakes no worker for it.
    view.setContentOffset(QPointF(0, 1000));
    EXPECT_TRUE(tiles.renderingTiles().isEmpty());
    EXPECT_TRUE(view.isSharp());
    ASSERT_TRUE(test::spinUntil([&] { return tiles.isRendering(keyOf(2)) || view.tileCache().contains(keyOf(2)); }));

    // A step onto a page not drawn asks for it at once.
    view.setContentOffset(QPointF(0, 4 * 792 + 10));
    EXPECT_TRUE(tiles.isRendering(keyOf(4)));
    EXPECT_FALSE(tiles.isRendering(keyOf(5)));
    view.close();
    tiles.cancelAll();
}

TEST_F(TileLoaderTest, TheLastVisibleTileIsPaintedBeforeItsNeighboursAreAskedFor)
{
    auto document = canvasfixtures::canvasDocument(canvasfixtures::makeTextPdf(4), QStringLiteral("token-last"));
    ASSERT_TRUE(document);
    // Two workers, one of them the main thread's: no neighbour draws beside the visible tile.
    foundation::WorkScheduler two(2);
    NoteCanvasView view(two, pool);
    view.resize(612, 400);
    view.setZoomScale(1);
    view.show();
    const auto keyOf = [&](int page) { return TileKey{document->token, page, view.currentBucket(), 0, 0}; };
    // Whether page 2 (the neighbour) was asked for by the first paint that shows page 1's tile.
    struct PaintWatch : QObject {
        std::function<void()> onPaint;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                onPaint();
            return false;
        }
    } watch;
    std::optional<bool> neighbourAskedBeforePaint;
    watch.onPaint = [&] {
        if (!neighbourAskedBeforePaint && view.tileCache().contains(keyOf(0)))
            neighbourAskedBeforePaint = view.tileLoader().isRendering(keyOf(1)) || view.tileCache().contains(keyOf(1));
    };
    view.viewport()->installEventFilter(&watch);
    view.setDocument(document);
    ASSERT_TRUE(test::spinUntil([&] { return view.tileCache().contains(keyOf(1)); })) << "the neighbour follows";
    ASSERT_TRUE(neighbourAskedBeforePaint.has_value());
    EXPECT_FALSE(*neighbourAskedBeforePaint);
    view.viewport()->removeEventFilter(&watch);
    view.close();
    view.tileLoader().cancelAll();
    two.waitUntilAllFinished();
    test::spinFor(10);
}

TEST_F(TileLoaderTest, TilesAskedForAheadAreTakenOverByTheirDocumentOnly)
{
    const QByteArray bytes = canvasfixtures::makeTextPdf(2);
    auto document = canvasfixtures::canvasDocument(bytes, QStringLiteral("token-f"));
    ASSERT_TRUE(document);
    const PageSource source = document->pages[0].source;
    const TileKey first{QStringLiteral("token-f"), 0, 0, 0, 0};
    loader.prefetch(QStringLiteral("token-f"), 0, source, 0, {QPoint(0, 0), QPoint(1, 0)});
    ASSERT_TRUE(loader.isRendering(first));
    loader.update(QRectF(0, 0, 612, 400), 0);  // no document yet: nothing is cancelled
    loader.setDocument(document);
    loader.update(QRectF(0, 0, 612, 400), 0);
    EXPECT_TRUE(loader.isRendering(first) || cache.contains(first));
    // Beyond the page: not part of the page's grid, so no longer wanted.
    EXPECT_FALSE(loader.isRendering(TileKey{QStringLiteral("token-f"), 0, 0, 1, 0}));
    ASSERT_TRUE(test::spinUntil([&] { return cache.contains(first); }));

    // Another token's tiles asked for ahead do not survive a document of their own.
    loader.prefetch(QStringLiteral("token-g"), 0, source, 2, {QPoint(0, 0)});
    const TileKey other{QStringLiteral("token-g"), 0, 2, 0, 0};
    ASSERT_TRUE(loader.isRendering(other));
    loader.setDocument(document);
    EXPECT_FALSE(loader.isRendering(other));
}

TEST_F(TileLoaderTest, APageThatOverrunsItsBudgetShowsItsPlaceholderWhileItsWorkerFinishesIt)
{
    // Numbers without operators: poppler never asks whether to stop while it reads them, and takes
    // several times the budget and its allowance over them.
    const QByteArray bytes =
        canvasfixtures::makeContentPdf({canvasfixtures::garbageContent(1'500'000), "1 0 0 rg 0 0 300 300 re f"});
    auto document = canvasfixtures::canvasDocument(bytes, QStringLiteral("token-garbage"));
    ASSERT_TRUE(document);
    foundation::WorkScheduler workers{2};
    // Long enough for the plain page even on a loaded machine, far too short for the garbage.
    TileLoader budgeted(cache, workers, pool, std::chrono::milliseconds(1000));
    QList<TileKey> arrived;
    budgeted.tileArrived = [&](const TileKey &key) { arrived.append(key); };
    budgeted.setDocument(document);
    budgeted.update(QRectF(0, 0, 300, 600), 0);
    const TileKey garbage{QStringLiteral("token-garbage"), 0, 0, 0, 0};
    const TileKey plain{QStringLiteral("token-garbage"), 1, 0, 0, 0};
    ASSERT_TRUE(budgeted.isRendering(garbage));

    ASSERT_TRUE(test::spinUntil([&] { return budgeted.hasFailed(garbage); }));
    EXPECT_TRUE(arrived.contains(garbage)) << "the view is told to show the placeholder";
    EXPECT_FALSE(budgeted.isRendering(garbage));
    EXPECT_GT(workers.pendingCount(QStringLiteral("canvas-tiles:token-garbage")), 0)
        << "given up from outside while poppler is still parsing";
    EXPECT_TRUE(budgeted.hasFailed(TileKey{QStringLiteral("token-garbage"), 0, 1, 0, 0}))
        << "the whole page, at every zoom";
    ASSERT_TRUE(test::spinUntil([&] { return cache.contains(plain) || budgeted.hasFailed(plain); }));
    EXPECT_TRUE(cache.contains(plain)) << "the other page draws meanwhile";
    EXPECT_FALSE(budgeted.hasFailed(plain));

    // The late picture is dropped, and the page is not asked for again.
    workers.waitUntilAllFinished();
    test::spinFor(50);
    EXPECT_FALSE(cache.contains(garbage));
    budgeted.update(QRectF(0, 0, 300, 600), 0);
    EXPECT_FALSE(budgeted.isRendering(garbage));
    EXPECT_TRUE(budgeted.hasFailed(garbage));

    // Another document under another token is drawn afresh.
    budgeted.setDocument(canvasfixtures::canvasDocument(bytes, QStringLiteral("token-garbage-2")));
    EXPECT_FALSE(budgeted.hasFailed(TileKey{QStringLiteral("token-garbage-2"), 0, 0, 0, 0}));
    budgeted.cancelAll();
    workers.waitUntilAllFinished();
}

// A page of many operators: the renderer itself stops at its budget and reports it. The page is given up
// as one that overran from outside is, at every zoom, not asked for again.
TEST_F(TileLoaderTest, APageTheRendererGivesUpAtItsBudgetIsGivenUpWhole)
{
    QByteArray slow;
    for (int i = 0; i < 400'000; ++i)
        slow += "0 0 1 1 re f ";
    const QByteArray bytes = canvasfixtures::makeContentPdf({slow});
    auto document = canvasfixtures::canvasDocument(bytes, QStringLiteral("token-slow"));
    ASSERT_TRUE(document);
    foundation::WorkScheduler workers{2};
    TileLoader budgeted(cache, workers, pool, std::chrono::milliseconds(20));
    QList<TileKey> arrived;
    budgeted.tileArrived = [&](const TileKey &key) { arrived.append(key); };
    budgeted.setDocument(document);
    budgeted.update(QRectF(0, 0, 300, 300), 0);
    const TileKey slowTile{QStringLiteral("token-slow"), 0, 0, 0, 0};
    ASSERT_TRUE(budgeted.isRendering(slowTile));

    ASSERT_TRUE(test::spinUntil([&] { return budgeted.hasFailed(slowTile); }));
    EXPECT_TRUE(arrived.contains(slowTile)) << "the view is told to show the placeholder";
    EXPECT_TRUE(budgeted.hasFailed(TileKey{QStringLiteral("token-slow"), 0, 2, 0, 0})) << "every zoom";
    budgeted.update(QRectF(0, 0, 300, 300), 2);
    EXPECT_TRUE(budgeted.renderingTiles().isEmpty()) << "not drawn again at another zoom";
    budgeted.cancelAll();
    workers.waitUntilAllFinished();
}
