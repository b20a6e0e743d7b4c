// A long note on the overlay: layers only for the pages around the view, every record in the index, and
// what happens to records off those pages (edits, taps, lassos, selection) as the view moves.

#include "OverlayStoreFixture.h"
#include "annotations/ImageData.h"
#include "annotations/InkRecords.h"
#include "ink/BrushBase.h"
#include "ink/StoredInk.h"
#include "overlay/FloatingView.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QGraphicsScene>

using namespace overlay;
namespace kinds = annotations::kinds;

namespace {

constexpr int kLongNotePages = 12;
constexpr int kStrokesOnEachPage = 3;
constexpr double kPageHeight = LayerWindow::kBandHeight;

// An 800-point view whose top is at the top of page `page`.
QRectF viewAtPage(int page)
{
    return QRectF(0, page * kPageHeight, 612, 800);
}

QRectF strokeRect(int page, int index)
{
    return QRectF(60 + 150 * index, page * kPageHeight + 200, 120, 40);
}

}  // namespace

class LongNoteLayersTest : public OverlayStoreFixture {
public:
    void SetUp() override
    {
        OverlayStoreFixture::SetUp();
        if (HasFatalFailure())
            return;
        ink::BrushBase pen;
        pen.defaultBrushSize = 2;
        pen.color = QColor(20, 40, 160);
        pen.name = values::BrushName::Pen;
        for (int page = 0; page < kLongNotePages; ++page) {
            QStringList names;
            for (int i = 0; i < kStrokesOnEachPage; ++i) {
                const QRectF rect = strokeRect(page, i);
                QList<ink::LinePoint> samples;
                for (int s = 0; s <= 30; ++s) {
                    // Relative to the stroke's rectangle, as the pen stores them.
                    ink::LinePoint p;
                    p.x = p.avx = s * rect.width() / 30;
                    p.y = p.avy = rect.height() / 2 + rect.height() / 3 * std::sin(s / 4.0);
                    p.size = p.avsize = 2;
                    p.force = 1;
                    samples.append(p);
                }
                auto stroke = annotation(kinds::BeautyInk, rect);
                stroke->setOrder(page * kStrokesOnEachPage + i);
                stroke->setDrawpoints(ink::drawPointsFromSamples(samples));
                annotations::applyBrush(*stroke, pen);
                annotations::writeBounds(*stroke, rect);
                names.append(*stroke->recordName());
            }
            strokesOnPage.append(names);
        }
        save(false);
        view = std::make_unique<FloatingView>(scene, *manager);
    }
    void TearDown() override
    {
        view.reset();
        OverlayStoreFixture::TearDown();
    }

    // Which pages have every one of their strokes layered (true) or none of them (false); a page with
    // some but not all fails the test.
    QList<bool> layeredPages() const
    {
        QList<bool> pages;
        for (const QStringList &names : strokesOnPage) {
            int layered = 0;
            for (const QString &name : names)
                layered += view->layers().contains(name);
            EXPECT_TRUE(layered == 0 || layered == names.size()) << "a page is layered whole or not at all";
            pages.append(layered == names.size());
        }
        return pages;
    }
    // Lets the reading of the note and the layer work left for between frames run out.
    void settleLayers()
    {
        ASSERT_TRUE(test::spinUntil([&] { return view->isIndexComplete() && !view->hasPendingLayers(); }));
    }
    static QList<bool> pagesFromTo(int first, int last)
    {
        QList<bool> pages;
        for (int page = 0; page < kLongNotePages; ++page)
            pages.append(page >= first && page <= last);
        return pages;
    }

    QGraphicsScene scene;
    std::unique_ptr<FloatingView> view;
    QList<QStringList> strokesOnPage;
};

TEST_F(LongNoteLayersTest, OpeningDrawsTheRecordsInViewAndReadsTheRestBetweenFrames)
{
    view->setShownRect(viewAtPage(0));
    ASSERT_TRUE(view->openNote(note->objectID()));
    // In view: page 0 and the top of page 1 (above its strokes): only page 0 is read and drawn.
    EXPECT_EQ(layeredPages(), pagesFromTo(0, 0));
    EXPECT_FALSE(view->isIndexComplete());
    EXPECT_EQ(view->indexSoFar().size(), kStrokesOnEachPage);
    EXPECT_GT(view->fillReadsOnTheirWay(), 0) << "the rest is being read on workers from the start";
    // Settled: live to half a view below, pages 0 and 1, and every record indexed.
    settleLayers();
    EXPECT_EQ(layeredPages(), pagesFromTo(0, 1));
    EXPECT_EQ(view->indexSoFar().size(), kLongNotePages * kStrokesOnEachPage);
    EXPECT_EQ(view->layers().size(), 2 * kStrokesOnEachPage);
}

TEST_F(LongNoteLayersTest, AskingForTheIndexReadsTheWholeNoteFirst)
{
    view->setShownRect(viewAtPage(0));
    ASSERT_TRUE(view->openNote(note->objectID()));
    ASSERT_FALSE(view->isIndexComplete());
    EXPECT_EQ(view->index().size(), kLongNotePages * kStrokesOnEachPage);
    EXPECT_TRUE(view->isIndexComplete());
    settleLayers();
    EXPECT_EQ(layeredPages(), pagesFromTo(0, 1));
}

TEST_F(LongNoteLayersTest, AFarRecordIsTappedAndLassoedBeforeTheRestOfTheNoteIsRead)
{
    view->setShownRect(viewAtPage(0));
    ASSERT_TRUE(view->openNote(note->objectID()));
    const QString far = strokesOnPage[10][1];
    ASSERT_FALSE(view->indexSoFar().contains(far));

    // A point on the stroke's line, from its stored record.
    const QList<QPointF> outline = indexedRecord(*stored(far)).outline;
    ASSERT_FALSE(outline.isEmpty());
    EXPECT_TRUE(view->tapSelect(outline[outline.size() / 2], Qt::NoModifier, 1, false, false).taken);
    EXPECT_EQ(view->selection(), QStringList{far});
    EXPECT_FALSE(view->isIndexComplete()) << "only the part round the tap was read";
    EXPECT_FALSE(view->indexSoFar().contains(strokesOnPage[6][0]));

    // A lasso round page 8 takes its three strokes, read for it.
    view->deselectAll();
    const double top = 8 * kPageHeight + 100, bottom = 8 * kPageHeight + 400;
    view->lassoSelect({{20, top}, {600, top}, {600, bottom}, {20, bottom}, {20, top + 1}, {21, top + 1},
                       {22, top + 1}, {23, top + 1}, {24, top + 1}, {25, top + 1}},
                      LassoMode::Any);
    QStringList selected = view->selection();
    QStringList expected = strokesOnPage[8];
    std::sort(selected.begin(), selected.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(selected, expected);
    EXPECT_FALSE(view->isIndexComplete());

    // Settled, the same taps give the same answers.
    settleLayers();
    view->deselectAll();
    EXPECT_TRUE(view->tapSelect(outline[outline.size() / 2], Qt::NoModifier, 1, false, false).taken);
    EXPECT_EQ(view->selection(), QStringList{far});
}

TEST_F(LongNoteLayersTest, AnImageDroppedOnAFarStampReplacesItsPictureBeforeTheRestOfTheNoteIsRead)
{
    const QRectF far(100, 10 * kPageHeight + 500, 200, 100);
    auto stamp = annotation(kinds::Stamp, far);
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    annotations::setImage(*stamp, red);
    const QString name = *stamp->recordName();
    save(false);
    view->setShownRect(viewAtPage(0));
    ASSERT_TRUE(view->openNote(note->objectID()));
    view->additions().setAdditionView([] {
        AdditionView shown;
        shown.visible = viewAtPage(10);
        shown.overlay = QSizeF(612, kLongNotePages * kPageHeight);
        return shown;
    });
    ASSERT_FALSE(view->indexSoFar().contains(name));

    // A drag hovering over it frames the stamp, not the overlay.
    const DropFeedback over = view->drops().updateDropFeedback(true, far.center());
    EXPECT_EQ(over.result, DropFeedback::OverStamp);
    EXPECT_EQ(view->drops().dropFrame(), far);
    EXPECT_FALSE(view->drops().isDropTinted());
    EXPECT_FALSE(view->isIndexComplete()) << "only the part under the drag was read";
    view->drops().dropEnded(true);

    // Dropped there, the image replaces the stamp's picture instead of landing as a new image.
    const int annotationsBefore = int(notesAnnotations().size());
    QImage blue(30, 30, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    EXPECT_EQ(view->drops().insertDroppedImages({blue}, far.center()), 1);
    // Stored as JPEG: the colour comes back nearly, not exactly.
    ASSERT_TRUE(test::spinUntil([&] {
        const QColor corner = annotations::storedThumbnailImage(*stored(name)).pixelColor(0, 0);
        return corner.blue() > 200 && corner.red() < 60;
    }));
    settle();
    EXPECT_EQ(notesAnnotations().size(), annotationsBefore);
}

TEST_F(LongNoteLayersTest, AStoreChangeToAPartNotReadYetIsAppliedOnce)
{
    view->setShownRect(viewAtPage(0));
    ASSERT_TRUE(view->openNote(note->objectID()));
    const QString moved = strokesOnPage[9][0];
    const QString gone = strokesOnPage[10][0];
    ASSERT_FALSE(view->indexSoFar().contains(moved));

    // Another writer moves a stroke of page 9 into view, deletes one of page 10 and adds one on page 9,
    // none of them read yet.
    auto writing = manager->newWritingContext();
    QString added;
    writing->performAndWait([&] {
        auto a = persistence::fetchObjectByRecordName<persistence::Annotation>(moved, *writing);
        auto b = persistence::fetchObjectByRecordName<persistence::Annotation>(gone, *writing);
        ASSERT_TRUE(a && b);
        annotations::writeBounds(*a, QRectF(100, 500, 120, 40));
        writing->deleteObject(b);
        auto container = persistence::fetchObjectByRecordName<persistence::AnnotationGroup>(*group->recordName(), *writing);
        auto c = manager->factories().createAnnotation(container, *writing, false);
        c->setType(kinds::Square);
        annotations::writeBounds(*c, QRectF(300, 9 * kPageHeight + 500, 60, 60));
        added = *c->recordName();
    });
    manager->saveBackgroundManagedObjectContext(writing, false, {}, {}, {});
    // The moved stroke comes into view with a layer; the rest is read between frames.
    ASSERT_TRUE(test::spinUntil([&] { return view->layers().contains(moved); }));
    settleLayers();
    settle();

    const RecordIndex &index = view->indexSoFar();
    EXPECT_EQ(index.size(), kLongNotePages * kStrokesOnEachPage) << "one added, one deleted, none twice";
    EXPECT_TRUE(index.contains(added));
    EXPECT_FALSE(index.contains(gone));
    ASSERT_TRUE(index.contains(moved));
    EXPECT_DOUBLE_EQ(index.find(moved)->bounds.y(), 500);
    view->setShownRect(viewAtPage(9));
    settleLayers();
    EXPECT_TRUE(view->layers().contains(added));
    EXPECT_FALSE(view->layers().contains(gone));
}

TEST_F(LongNoteLayersTest, ClosingOrDroppingTheOverlayWhileTheNoteIsReadStopsTheReading)
{
    view->setShownRect(viewAtPage(0));
    ASSERT_TRUE(view->openNote(note->objectID()));
    ASSERT_FALSE(view->isIndexComplete());
    view->closeNote();
    EXPECT_FALSE(view->isOpen());
    test::spinFor(50);
    EXPECT_EQ(view->indexSoFar().size(), 0);
    EXPECT_EQ(view->layers().size(), 0);
    EXPECT_FALSE(view->hasPendingLayers());

    // Opened again, it reads from the start; dropped while reading, nothing runs afterwards.
    ASSERT_TRUE(view->openNote(note->objectID()));
    EXPECT_EQ(view->indexSoFar().size(), kStrokesOnEachPage);
    view.reset();
    test::spinFor(50);
}

TEST_F(LongNoteLayersTest, WithoutAShownRectEveryRecordHasALayer)
{
    ASSERT_TRUE(view->openNote(note->objectID()));
    EXPECT_EQ(view->layers().size(), kLongNotePages * kStrokesOnEachPage);
    // Saying what is in view later drops the layers far from it.
    view->setShownRect(viewAtPage(6));
    settleLayers();
    EXPECT_EQ(layeredPages(), pagesFromTo(4, 8)) << "kept: within one and a half views of the view";
}

TEST_F(LongNoteLayersTest, ScrollingBuildsThePagesComingIntoViewAndDropsThoseFarBehind)
{
    view->setShownRect(viewAtPage(0));
    ASSERT_TRUE(view->openNote(note->objectID()));
    view->setShownRect(viewAtPage(1));
    settleLayers();
    EXPECT_EQ(layeredPages(), pagesFromTo(0, 2)) << "page 2 comes within half a view; page 0 stays";
    view->setShownRect(viewAtPage(7));
    settleLayers();
    EXPECT_EQ(layeredPages(), pagesFromTo(6, 8));
    // The layers built are in the scene, placed at their records.
    const QString name = strokesOnPage[7][0];
    ASSERT_TRUE(view->layers().contains(name));
    const QGraphicsItem *item = view->layers().layer(name)->layer();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->scene(), &scene);
    EXPECT_TRUE(item->sceneBoundingRect().intersects(strokeRect(7, 0)));
    // Back up: the pages come again.
    view->setShownRect(viewAtPage(0));
    settleLayers();
    EXPECT_EQ(layeredPages(), pagesFromTo(0, 1));
    view->setShownRect(std::nullopt);
    EXPECT_EQ(view->layers().size(), kLongNotePages * kStrokesOnEachPage);
}

TEST_F(LongNoteLayersTest, RecordsInViewAreLayeredAtOnceAndThePagesAroundFollowBetweenFrames)
{
    view->setShownRect(viewAtPage(0));
    ASSERT_TRUE(view->openNote(note->objectID()));
    settleLayers();
    // A jump to page 7: its strokes (in view) are there before the next frame; page 8, live but not in
    // view (the view ends 8 points into it, above its strokes), and the dropping of pages 0 and 1 wait.
    view->setShownRect(viewAtPage(7));
    EXPECT_EQ(layeredPages(), (QList<bool>{true, true, false, false, false, false, false, true, false, false, false, false}));
    EXPECT_TRUE(view->hasPendingLayers());
    settleLayers();
    EXPECT_EQ(layeredPages(), pagesFromTo(6, 8));

    // A small move within the same pages while work waits still draws what comes into view at once.
    view->setShownRect(viewAtPage(2));
    ASSERT_TRUE(view->hasPendingLayers());
    view->setShownRect(viewAtPage(3));
    EXPECT_TRUE(layeredPages()[3]);
    settleLayers();
    EXPECT_EQ(layeredPages(), pagesFromTo(2, 4));
}

TEST_F(LongNoteLayersTest, LayersBuiltForAJumpReadTheirDrawingDataTogether)
{
    view->setShownRect(viewAtPage(0));
    ASSERT_TRUE(view->openNote(note->objectID()));
    settleLayers();
    // The index read the records without their drawing data; the layers for pages 6 to 8 need it.
    store::StatementRecorder recorder;
    const auto stores = manager->coordinator().persistentStores();
    for (store::PersistentStore *store : stores)
        store->setRecorder(&recorder);
    view->setShownRect(viewAtPage(7));
    settleLayers();
    for (store::PersistentStore *store : stores)
        store->setRecorder(nullptr);
    EXPECT_EQ(layeredPages(), pagesFromTo(6, 8));
    int oneRow = 0;
    int together = 0;
    for (const auto &operation : std::as_const(recorder.operations)) {
        if (!operation.first.startsWith(QStringLiteral("SELECT")) || !operation.first.contains(QStringLiteral("\"Annotation\"")))
            continue;
        oneRow += operation.first.endsWith(QStringLiteral("WHERE \"Z_PK\" = ?"));
        together += operation.first.contains(QStringLiteral("\"Z_PK\" IN ("));
    }
    EXPECT_EQ(oneRow, 0) << "no layer reads its record's row on its own";
    EXPECT_GE(together, 1);
}

TEST_F(LongNoteLayersTest, ZoomingOutLayersEveryPageNowInViewAtOnce)
{
    view->setShownRect(viewAtPage(0));
    ASSERT_TRUE(view->openNote(note->objectID()));
    settleLayers();
    // At a quarter of the zoom the same view shows four times the height: pages 2 to 5 (and the top of
    // page 6, above its strokes).
    view->setShownRect(QRectF(0, 2 * kPageHeight, 4 * 612, 4 * 800));
    const QList<bool> now = layeredPages();
    for (int page = 2; page <= 5; ++page)
        EXPECT_TRUE(now[page]) << "page " << page << " is in view";
    settleLayers();
    // Live then reaches half the view's height beyond it (to page 8); kept layers above stay.
    EXPECT_EQ(layeredPages(), pagesFromTo(0, 8));
    // Zoomed in again on page 4: what lies well away goes.
    view->setShownRect(QRectF(0, 4 * kPageHeight, 306, 400));
    settleLayers();
    EXPECT_EQ(layeredPages(), pagesFromTo(3, 5));
}

TEST_F(LongNoteLayersTest, WorkLeftForLaterSkipsRecordsDeletedOrMovedAwayMeanwhile)
{
    view->setShownRect(viewAtPage(0));
    ASSERT_TRUE(view->openNote(note->objectID()));
    settleLayers();
    view->setShownRect(viewAtPage(4));
    ASSERT_TRUE(view->hasPendingLayers());
    // Before the slices run, the store reports one stroke of page 5 (waiting) deleted and another moved
    // far down.
    const QString gone = strokesOnPage[5][0];
    const QString moved = strokesOnPage[5][1];
    RecordChange deletion;
    deletion.type = RecordChangeType::Delete;
    deletion.object = stored(gone);
    view->liveUpdates().apply(deletion);
    auto away = stored(moved);
    annotations::writeBounds(*away, strokeRect(11, 1));
    RecordChange move;
    move.type = RecordChangeType::Update;
    move.object = away;
    move.changedKeys = {QStringLiteral("boundy1")};
    view->liveUpdates().apply(move);
    ASSERT_FALSE(view->layers().contains(moved));
    ASSERT_TRUE(view->hasPendingLayers());
    settleLayers();
    EXPECT_FALSE(view->layers().contains(gone));
    EXPECT_FALSE(view->layers().contains(moved));
    EXPECT_TRUE(view->layers().contains(strokesOnPage[5][2]));
}

TEST_F(LongNoteLayersTest, EditsOffThePagesInViewAreKeptAndShownWhenTheyComeIntoView)
{
    view->setShownRect(viewAtPage(0));
    ASSERT_TRUE(view->openNote(note->objectID()));
    const QString moved = strokesOnPage[9][0];
    const QString recoloured = strokesOnPage[9][1];

    // Another writer moves one stroke of page 9, recolours another and adds a third there.
    auto writing = manager->newWritingContext();
    QString added;
    writing->performAndWait([&] {
        auto a = persistence::fetchObjectByRecordName<persistence::Annotation>(moved, *writing);
        auto b = persistence::fetchObjectByRecordName<persistence::Annotation>(recoloured, *writing);
        ASSERT_TRUE(a && b);
        annotations::writeBounds(*a, annotations::boundRect(*a).translated(0, 300));
        b->setColor(QStringLiteral("#ff0000"));
        auto container = persistence::fetchObjectByRecordName<persistence::AnnotationGroup>(*group->recordName(), *writing);
        auto c = manager->factories().createAnnotation(container, *writing, false);
        c->setType(kinds::Square);
        annotations::writeBounds(*c, QRectF(300, 9 * kPageHeight + 500, 60, 60));
        added = *c->recordName();
    });
    std::optional<persistence::Result<void>> outcome;
    manager->saveBackgroundManagedObjectContext(writing, false, {}, {},
                                                [&](const persistence::Result<void> &r) { outcome = r; });
    ASSERT_TRUE(test::spinUntil([&] { return view->index().contains(added); }));
    settle();

    // The index has them at once; no layer is built off the pages in view.
    EXPECT_DOUBLE_EQ(view->index().find(moved)->bounds.y(), strokeRect(9, 0).y() + 300);
    EXPECT_FALSE(view->layers().contains(moved));
    EXPECT_FALSE(view->layers().contains(recoloured));
    EXPECT_FALSE(view->layers().contains(added));
    EXPECT_EQ(view->layers().size(), 2 * kStrokesOnEachPage);

    // Scrolled to page 9: each shows as it now is.
    view->setShownRect(viewAtPage(9));
    settleLayers();
    ASSERT_TRUE(view->layers().contains(moved));
    ASSERT_TRUE(view->layers().contains(recoloured));
    ASSERT_TRUE(view->layers().contains(added));
    EXPECT_NEAR(view->layers().layer(moved)->layer()->sceneBoundingRect().center().y(),
                strokeRect(9, 0).translated(0, 300).center().y(), 25);
    auto shown = std::dynamic_pointer_cast<persistence::Annotation>(view->layers().layer(recoloured)->annotation());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->color().value_or(QString()).toLower(), QStringLiteral("#ff0000"));
}

TEST_F(LongNoteLayersTest, AnEditMovingARecordIntoViewGivesItALayer)
{
    view->setShownRect(viewAtPage(0));
    ASSERT_TRUE(view->openNote(note->objectID()));
    const QString name = strokesOnPage[10][2];
    auto stroke = stored(name);
    ASSERT_TRUE(stroke);
    annotations::writeBounds(*stroke, QRectF(100, 300, 120, 40));
    save(false);
    ASSERT_TRUE(test::spinUntil([&] { return view->layers().contains(name); }));
    EXPECT_DOUBLE_EQ(view->index().find(name)->bounds.y(), 300);
}

TEST_F(LongNoteLayersTest, TapsAndLassosReachRecordsWithoutLayers)
{
    view->setShownRect(viewAtPage(0));
    ASSERT_TRUE(view->openNote(note->objectID()));
    const QString far = strokesOnPage[10][1];
    ASSERT_FALSE(view->layers().contains(far));

    // A tap on the stroke's line finds it from the index (its outline made on the spot).
    const IndexedRecord *entry = view->index().find(far);
    ASSERT_NE(entry, nullptr);
    ASSERT_FALSE(entry->hitOutline().isEmpty());
    const QPointF onLine = entry->hitOutline()[entry->hitOutline().size() / 2];
    EXPECT_TRUE(view->tapSelect(onLine, Qt::NoModifier, 1, false, false).taken);
    EXPECT_EQ(view->selection(), QStringList{far});

    // A lasso round pages 10 and 11 takes all six of their strokes, none of them layered before.
    view->deselectAll();
    const double top = 10 * kPageHeight + 100, bottom = 11 * kPageHeight + 400;
    QList<QPointF> loop;
    for (int i = 0; i < 16; ++i) {
        const double t = 2 * M_PI * i / 16;
        loop.append(QPointF(306 + 400 * std::cos(t), (top + bottom) / 2 + (bottom - top) * 0.75 * std::sin(t)));
    }
    view->lassoSelect(loop, LassoMode::Any);
    QStringList expected = strokesOnPage[10] + strokesOnPage[11];
    QStringList selected = view->selection();
    std::sort(expected.begin(), expected.end());
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, expected);
}

TEST_F(LongNoteLayersTest, ALassoReadsTheDrawnPointsOfTheStrokesNearItTogether)
{
    view->setShownRect(viewAtPage(0));
    ASSERT_TRUE(view->openNote(note->objectID()));
    settleLayers();
    // Round the strokes in view (read with what their layers draw, not their points) and round those of
    // page 5 (read by the fill for the index only): both make their outlines from their drawn points.
    for (int page : {0, 5}) {
        SCOPED_TRACE(page);
        view->deselectAll();
        const double top = page * kPageHeight + 100, bottom = page * kPageHeight + 340;
        QList<QPointF> loop;
        for (int i = 0; i < 16; ++i) {
            const double t = 2 * M_PI * i / 16;
            loop.append(
                QPointF(306 + 400 * std::cos(t), (top + bottom) / 2 + (bottom - top) * 0.75 * std::sin(t)));
        }
        store::StatementRecorder recorder;
        const auto stores = manager->coordinator().persistentStores();
        for (store::PersistentStore *store : stores)
            store->setRecorder(&recorder);
        view->lassoSelect(loop, LassoMode::Any);
        for (store::PersistentStore *store : stores)
            store->setRecorder(nullptr);
        QStringList selected = view->selection();
        QStringList expected = strokesOnPage[page];
        std::sort(selected.begin(), selected.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(selected, expected);
        int oneRow = 0;
        for (const auto &operation : std::as_const(recorder.operations))
            oneRow += operation.first.startsWith(QStringLiteral("SELECT")) &&
                      operation.first.contains(QStringLiteral("\"Annotation\"")) &&
                      operation.first.endsWith(QStringLiteral("WHERE \"Z_PK\" = ?"));
        EXPECT_EQ(oneRow, 0) << "no stroke reads its row on its own";
    }
}

TEST_F(LongNoteLayersTest, ASelectedRecordKeepsItsLayerWhileTheViewMovesAway)
{
    view->setShownRect(viewAtPage(0));
    ASSERT_TRUE(view->openNote(note->objectID()));
    const QString kept = strokesOnPage[0][0];
    const QString other = strokesOnPage[0][1];
    view->setSelection({kept});
    view->setShownRect(viewAtPage(8));
    settleLayers();
    EXPECT_TRUE(view->layers().contains(kept)) << "selected";
    EXPECT_FALSE(view->layers().contains(other));
    // Once deselected, the next move of the view lets it go.
    view->deselectAll();
    view->setShownRect(viewAtPage(9));
    settleLayers();
    EXPECT_FALSE(view->layers().contains(kept));
}

TEST_F(LongNoteLayersTest, ANoteReadAPartAtATimeEndsWithTheIndexOfANoteReadWhole)
{
    // One stroke far above the note and one tall record crossing pages, beside the pages' strokes.
    annotation(kinds::Square, QRectF(50, -5000, 40, 40))->setOrder(100);
    annotation(kinds::Square, QRectF(400, 3 * kPageHeight, 100, 2 * kPageHeight))->setOrder(101);
    save(false);
    FloatingView whole(scene, *manager);
    ASSERT_TRUE(whole.openNote(note->objectID()));
    ASSERT_TRUE(whole.isIndexComplete()) << "without a view everything is read at once";

    view->setShownRect(viewAtPage(5));
    ASSERT_TRUE(view->openNote(note->objectID()));
    settleLayers();
    auto entries = [](const RecordIndex &index) {
        QStringList list;
        for (const IndexedRecord &r : index.records())
            list.append(QStringLiteral("%1 %2 %3 %4").arg(r.recordName).arg(r.bounds.y()).arg(r.order).arg(int(r.kind)));
        std::sort(list.begin(), list.end());
        return list;
    };
    EXPECT_EQ(entries(view->indexSoFar()), entries(whole.indexSoFar()));
    EXPECT_EQ(view->indexSoFar().size(), kLongNotePages * kStrokesOnEachPage + 2);
}

TEST_F(LongNoteLayersTest, RecordsSavedWhileTheFillReadsAheadAreIndexedAsTheStoreHasThem)
{
    view->setShownRect(viewAtPage(0));
    ASSERT_TRUE(view->openNote(note->objectID()));
    // Until the index is complete, another writer moves a stroke of a far page a page up, deletes one
    // and adds one, saving each time: the rows the fill read ahead before such a save are the store's
    // no longer.
    auto container = persistence::fetchObjectByRecordName<persistence::AnnotationGroup>(*group->recordName(), *main());
    for (int turn = 0; turn < 8 && !view->isIndexComplete(); ++turn) {
        auto writing = manager->newWritingContext();
        const int page = kLongNotePages - 1 - turn % 4;
        writing->performAndWait([&] {
            auto moved = persistence::fetchObjectByRecordName<persistence::Annotation>(strokesOnPage[page][0], *writing);
            ASSERT_TRUE(moved);
            annotations::writeBounds(*moved, strokeRect(page - 1, 0).translated(0, 5 * turn));
            if (auto gone = persistence::fetchObjectByRecordName<persistence::Annotation>(strokesOnPage[page][1], *writing))
                writing->deleteObject(gone);
            auto inWriting = persistence::fetchObjectByRecordName<persistence::AnnotationGroup>(*container->recordName(), *writing);
            auto added = manager->factories().createAnnotation(inWriting, *writing, false);
            added->setType(kinds::Square);
            annotations::writeBounds(*added, QRectF(300, page * kPageHeight + 500 + turn, 60, 60));
        });
        saveAndWait(writing, false);
    }
    settleLayers();
    settle();

    FloatingView whole(scene, *manager);
    ASSERT_TRUE(whole.openNote(note->objectID()));
    auto entries = [](const RecordIndex &index) {
        QStringList list;
        for (const IndexedRecord &r : index.records())
            list.append(QStringLiteral("%1 %2 %3").arg(r.recordName).arg(r.bounds.y()).arg(int(r.kind)));
        std::sort(list.begin(), list.end());
        return list;
    };
    EXPECT_EQ(entries(view->indexSoFar()), entries(whole.indexSoFar()));
}

TEST_F(LongNoteLayersTest, TheFillReadsRecordsWithoutATopAndGroupsFarFromTheView)
{
    auto unplaced = annotation(kinds::Square, QRectF(10, 10, 50, 50));
    unplaced->setBoundy1(std::nullopt);
    auto far = userGroup(QRectF(60, 9 * kPageHeight + 300, 200, 100));
    auto member = annotation(kinds::Square, QRectF(60, 9 * kPageHeight + 300, 90, 100), far);
    save(false);
    view->setShownRect(viewAtPage(0));
    ASSERT_TRUE(view->openNote(note->objectID()));
    EXPECT_EQ(view->indexSoFar().find(*unplaced->recordName()), nullptr) << "not in view, so read later";
    settleLayers();
    const RecordIndex &index = view->indexSoFar();
    EXPECT_EQ(index.size(), kLongNotePages * kStrokesOnEachPage + 3);
    EXPECT_NE(index.find(*unplaced->recordName()), nullptr);
    const IndexedRecord *read = index.find(*member->recordName());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->groupRecordName, *far->recordName());
    EXPECT_NE(index.find(*far->recordName()), nullptr);
}
