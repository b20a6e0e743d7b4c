/*
 * Plays pointer events into a FloatingSelectionView over a stored note and follows the strokes to
 * the annotation stores. draw() or hand-made began, moved and ended events build live ink; a
 * finished stroke normally joins those waiting for the saver's countdown, which writes them
 * together, and strokes() reads the result through the main context. Writing is asynchronous, so
 * the tests spin until a save count or a stored result shows up; a flush or closing cuts the
 * countdown short. Other cases see the same events go elsewhere: to the eraser, a card's flip
 * button or the text highlighter's delegate call.
 */
#include "NoteStoresFixture.h"
#include "WaitHelpers.h"
#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/layers/IAnnotLayer.h"
#include "annotations/layers/IFlashCardView.h"
#include "ink/StoredInk.h"
#include "overlay/FloatingView.h"
#include "overlay/SceneLayers.h"
#include "peninput/FloatingSelectionView.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/store/ManagedObjectContext.h"
#include "values/FloatArrays.h"

#include <QGraphicsScene>

#include <gtest/gtest.h>

using namespace peninput;

namespace {

// Stands in for the editor: it answers from plain fields that a test may change between two
// events, even in mid-stroke, and keeps what it is told for later checks. leaveEraser() just
// counts, so the brush stays the eraser until the test changes it.
class Editor : public FloatingSelectionViewDelegate {
public:
    bool isDrawingMode() const override { return drawing; }
    std::shared_ptr<ink::BrushBase> selectedBrush() const override { return brush; }
    bool shouldDrawWithPencil() const override { return stylusOnly; }
    void leaveEraser() override { ++leftEraser; }
    void highlightTextAlongStroke(const QList<ink::LinePoint> &points, const QColor &colour) override
    {
        highlighted.append({points, colour});
    }
    bool drawing = true;
    QList<std::pair<QList<ink::LinePoint>, QColor>> highlighted;
    bool stylusOnly = false;
    int leftEraser = 0;
    std::shared_ptr<ink::BrushBase> brush = ink::BrushBase::penPreset(QString());
};

// In microseconds. The cast comes first because the product, 8.64e12, does not fit 32 bits.
// Strokes that start this late show whether their time stamps keep milliseconds after a long
// uptime.
constexpr qint64 kHundredDays = qint64(100) * 86400 * 1000000;

ui::PointerSample pointer(ui::PointerPhase phase, const QPointF &at, qint64 micros,
                          ui::PointerType type = ui::PointerType::Pen, double pressure = 0.5)
{
    ui::PointerSample s;
    s.phase = phase;
    s.type = type;
    s.position = at;
    s.pressure = pressure;
    s.timestamp = micros;
    return s;
}

}  // namespace

// Opens a saved note in a view with a pen on top. The pen is built from the view and the stores'
// manager, so TearDown lets the pen go first, then the view, and the stores last.
class StrokeRoadTest : public NoteStoresFixture {
public:
    void SetUp() override
    {
        NoteStoresFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone; without this check
        // the code below would use a note and manager that may not exist.
        if (HasFatalFailure())
            return;
        save();
        view = std::make_unique<overlay::FloatingView>(scene, *manager);
        ASSERT_TRUE(view->openNote(note->objectID()));
        pen = std::make_unique<FloatingSelectionView>(*view, *manager);
        pen->setDelegate(&editor);
    }
    void TearDown() override
    {
        // SetUp may have stopped before the pen was made. Waiting strokes are written and settled
        // while the view and the stores still exist.
        if (pen)
            pen->flushBeforeClosing();
        settle();
        pen.reset();
        view.reset();
        NoteStoresFixture::TearDown();
    }

    // A recorded stroke replayed at 240 samples per second: `count` samples along a gentle wave.
    int draw(const QPointF &from, int count, ui::PointerType type = ui::PointerType::Pen, double dx = 2)
    {
        // The strokes of one test follow each other in time: with 200 samples the last move comes
        // 199 * 4167 = 829233 µs after the start, and the next stroke begins 100000 µs after that
        // move.
        qint64 t = kHundredDays + m_clock;
        pen->touchesBegan({pointer(ui::PointerPhase::Began, from, t, type)}, 1);
        QPointF at = from;
        for (int i = 1; i < count; ++i) {
            t += 4167;
            at = from + QPointF(i * dx, 5 * std::sin(i * 0.2));
            pen->touchesMoved({pointer(ui::PointerPhase::Moved, at, t, type, 0.2 + 0.6 * (i % 10) / 10.0)}, 1);
        }
        // Counted before the end event, which repeats the last position and adds no stored sample:
        // the first test expects exactly this many in the record.
        const int samples = pen->beautifulDrawingView() ? int(pen->beautifulDrawingView()->points().size()) : 0;
        pen->touchesEnded({pointer(ui::PointerPhase::Ended, at, t + 4167, type)}, 0);
        m_clock = t - kHundredDays + 100000;
        return samples;
    }

    QList<std::shared_ptr<persistence::Annotation>> strokes()
    {
        // No sort order is asked for, so callers must not rely on which stroke comes first.
        // Annotations of other types in the note are left out.
        QList<std::shared_ptr<persistence::Annotation>> result;
        for (const auto &object : persistence::fetchObjects(
                 QStringLiteral("Annotation"),
                 persistence::predicateFor(QStringLiteral("parent.parent.recordName = %@"), {noteName()}), *main()))
            if (auto a = std::dynamic_pointer_cast<persistence::Annotation>(object);
                a && a->type() == QStringLiteral("/BeautyInk"))
                result.append(a);
        return result;
    }
    bool waitForSaves(int count)
    {
        // The count is of saves since the pen was made, not of strokes: several strokes can share
        // one save, and a second wait in the same test needs a higher number.
        return test::spinUntil([&] { return pen->saver().savesWritten() >= count && manager->isPrivateObjectSaving() == 0; });
    }

    QGraphicsScene scene;
    Editor editor;
    std::unique_ptr<overlay::FloatingView> view;
    std::unique_ptr<FloatingSelectionView> pen;

private:
    qint64 m_clock = 0;
};

TEST_F(StrokeRoadTest, ARecordedStylusStrokeBecomesOneStoredStroke)
{
    const int samples = draw(QPointF(100, 100), 200);
    ASSERT_GT(samples, 150);
    ASSERT_TRUE(waitForSaves(1));
    const auto stored = strokes();
    ASSERT_EQ(stored.size(), 1);
    const auto &a = stored.first();
    ASSERT_TRUE(a->drawpoints());
    EXPECT_EQ(a->drawpoints()->size(), 32 * samples);
    const auto path = ink::bezierPathFromDrawPaths(*a->drawpaths());
    ASSERT_TRUE(path.has_value());
    const QRectF bounds = annotations::boundRect(*a);
    // The outline is stored relative to the corner of the bounds, so the sizes compare directly
    // but the positions do not.
    EXPECT_NEAR(path->boundingRect().width(), bounds.width(), 1.0);
    EXPECT_NEAR(path->boundingRect().height(), bounds.height(), 1.0);
    // The wave runs rightwards, so the first sample is the leftmost and the edge lies half the
    // pen's width before x = 100.
    EXPECT_NEAR(bounds.left(), 100 - 0.5 * ink::BrushBase::penPreset(QString())->defaultBrushSize, 1.0);
    const QList<float> stamps = values::floatArrayFromData(*a->drawingtimestamps());
    ASSERT_EQ(stamps.size(), samples);
    EXPECT_EQ(stamps.first(), 0.0f);
    for (int i = 1; i < stamps.size(); ++i) {
        EXPECT_GE(stamps[i], stamps[i - 1]);
        EXPECT_NEAR(stamps[i], i * 0.004167, 0.001) << i;
    }
    EXPECT_TRUE(a->drawispencil().value_or(true) == false) << "the pen preset's size is fixed";
    EXPECT_EQ(annotations::brushName(*a), values::BrushName::Pen);
    EXPECT_GE(historyRows(), 1);
}

TEST_F(StrokeRoadTest, QuickStrokesAreWrittenInOneSaveAboutASecondAfterTheLast)
{
    for (int i = 0; i < 3; ++i) {
        draw(QPointF(50, 50 + 40 * i), 30);
        test::spinFor(300);
        EXPECT_EQ(pen->saver().savesWritten(), 0) << "stroke " << i;
    }
    // The third stroke ended 300 ms ago, so 600 ms more puts the save at least 900 ms after it and
    // about 1.5 s after the first. A countdown of about a second that later strokes did not
    // restart would have run out sooner.
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(waitForSaves(1));
    EXPECT_GE(timer.elapsed(), 600);
    EXPECT_EQ(strokes().size(), 3);
    // Long enough for another countdown, which would show as a second save.
    test::spinFor(1300);
    EXPECT_EQ(pen->saver().savesWritten(), 1);
}

TEST_F(StrokeRoadTest, UndoDuringTheCountdownRunsAfterTheFlush)
{
    draw(QPointF(50, 50), 20);
    // -1 stands for not run yet; 0 would mean that the continuation ran ahead of the write.
    int savesWhenRun = -1;
    pen->flushPendingStrokeSave([&] { savesWhenRun = pen->saver().savesWritten(); });
    ASSERT_TRUE(test::spinUntil([&] { return savesWhenRun >= 0; }));
    EXPECT_EQ(savesWhenRun, 1);
    EXPECT_EQ(strokes().size(), 1);
}

TEST_F(StrokeRoadTest, AContinuationAskedForDuringAStrokeRunsAfterItEnds)
{
    draw(QPointF(50, 50), 10);
    // The first stroke still waits for its countdown when the second begins, so the flush finds
    // one stroke to write and one unfinished.
    pen->touchesBegan({pointer(ui::PointerPhase::Began, QPointF(10, 200), kHundredDays + 9000000)}, 1);
    bool ran = false;
    pen->flushPendingStrokeSave([&] { ran = true; });
    test::spinFor(400);
    EXPECT_FALSE(ran) << "waits for the stroke";
    pen->touchesMoved({pointer(ui::PointerPhase::Moved, QPointF(60, 200), kHundredDays + 9010000)}, 1);
    pen->touchesEnded({pointer(ui::PointerPhase::Ended, QPointF(60, 200), kHundredDays + 9020000)}, 0);
    ASSERT_TRUE(test::spinUntil([&] { return ran; }));
    EXPECT_GE(pen->saver().savesWritten(), 2) << "the continuation ran after the second stroke's save";
    EXPECT_TRUE(test::spinUntil([&] { return strokes().size() == 2; }));
}

TEST_F(StrokeRoadTest, AContinuationWaitsForTheLaterStrokesSaveWhenTheEarlierOneIsStillRunning)
{
    draw(QPointF(50, 50), 10);
    pen->touchesBegan({pointer(ui::PointerPhase::Began, QPointF(10, 200), kHundredDays + 9000000)}, 1);
    int savesWhenRun = -1;
    // The flush starts writing the first stroke; the second ends before that write is done.
    pen->flushPendingStrokeSave([&] { savesWhenRun = pen->saver().savesWritten(); });
    pen->touchesMoved({pointer(ui::PointerPhase::Moved, QPointF(60, 200), kHundredDays + 9010000)}, 1);
    pen->touchesEnded({pointer(ui::PointerPhase::Ended, QPointF(60, 200), kHundredDays + 9020000)}, 0);
    ASSERT_TRUE(test::spinUntil([&] { return savesWhenRun >= 0; }));
    // A 1 here would mean that the continuation followed the first stroke's write alone.
    EXPECT_EQ(savesWhenRun, 2) << "the continuation ran before the second stroke was written";
    EXPECT_EQ(strokes().size(), 2);
}

TEST_F(StrokeRoadTest, ASecondFingerStoresNothing)
{
    pen->touchesBegan({pointer(ui::PointerPhase::Began, QPointF(10, 10), 1000, ui::PointerType::Touch)}, 1);
    pen->touchesMoved({pointer(ui::PointerPhase::Moved, QPointF(40, 10), 20000, ui::PointerType::Touch)}, 1);
    ui::PointerSample second = pointer(ui::PointerPhase::Moved, QPointF(80, 80), 30000, ui::PointerType::Touch);
    // The first finger keeps the default id; a different one makes this a second touch rather than
    // another sample of the same finger.
    second.id = 1;
    pen->touchesMoved({pointer(ui::PointerPhase::Moved, QPointF(45, 10), 30000, ui::PointerType::Touch), second}, 2);
    pen->touchesEnded({pointer(ui::PointerPhase::Ended, QPointF(45, 10), 40000, ui::PointerType::Touch)}, 1);
    pen->flushBeforeClosing();
    settle();
    EXPECT_TRUE(strokes().isEmpty());
    // Giving up the stroke has to take its live ink away too, not just leave it unstored.
    EXPECT_EQ(pen->beautifulDrawingView()->liveLayerCount(), 0);
}

TEST_F(StrokeRoadTest, APenOnAFlashCardsFlipButtonTurnsTheCardAndDrawsNothing)
{
    auto card = manager->factories().availableAnnotationGroup(note, *main(), true, false, true);
    const QRectF bounds(100, 100, 200, 150);
    card->setBoundx1(float(bounds.x()));
    card->setBoundy1(float(bounds.y()));
    card->setBoundw(float(bounds.width()));
    card->setBoundh(float(bounds.height()));
    card->setIsFlashCard(true);
    card->setIsFrontShowing(true);
    save(false);
    // The view opened the note in SetUp, before the card was there, so the note is opened again to
    // show it.
    view->closeNote();
    ASSERT_TRUE(view->openNote(note->objectID()));

    // The flip symbol sits 10 points in from the card's bottom-right corner.
    const QPointF button = bounds.bottomRight() - QPointF(20, 17);
    // From (280, 233) the short steps drift 5.5 to the right over 12 samples and the wave at most
    // 5 down, so the pen stays short of the symbol's far corner at (290, 240).
    draw(button, 12, ui::PointerType::Pen, 0.5);
    ASSERT_TRUE(test::spinUntil([&] {
        // Refreshed on each try, so that the check sees the stored side and not a value this
        // object still holds.
        main()->refreshObject(card, false);
        return card->isFrontShowing() == false;
    })) << "the card turned over";
    pen->flushBeforeClosing();
    settle();
    EXPECT_TRUE(strokes().isEmpty()) << "no ink from a stroke begun on the button";

    // Elsewhere on the card the pen draws, its live ink on the side that is up (above the note's hosts).
    auto *cardView = dynamic_cast<annotations::IFlashCardView *>(
        view->layers().layer(*card->recordName())->viewForFlashCard());
    ASSERT_NE(cardView, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return !cardView->isFlipping(); }));
    const QPointF middle = bounds.center();
    pen->touchesBegan({pointer(ui::PointerPhase::Began, middle, 1000)}, 1);
    pen->touchesMoved({pointer(ui::PointerPhase::Moved, middle + QPointF(20, 5), 9000)}, 1);
    ASSERT_NE(pen->beautifulDrawingView()->curlayer(), nullptr);
    // The card was turned above, so the back is the side that is up. The live layer hangs from
    // that side, yet its scene position must stay (0, 0) for note coordinates to land under the
    // pen.
    EXPECT_EQ(pen->beautifulDrawingView()->curlayer()->parentItem(), cardView->backView()->displayView());
    EXPECT_EQ(pen->beautifulDrawingView()->curlayer()->scenePos(), QPointF(0, 0)) << "drawn where the pen is";
    EXPECT_FALSE(cardView->backView()->buttonLayer()->isVisible()) << "the side shows ink now, not its button";
    pen->touchesEnded({pointer(ui::PointerPhase::Ended, middle + QPointF(20, 5), 17000)}, 0);
    EXPECT_TRUE(test::spinUntil([&] { return strokes().size() == 1; })) << "the stroke is stored";
    main()->refreshObject(card, false);
    EXPECT_EQ(card->isFrontShowing(), false) << "drawing on the card turns nothing";
}

TEST_F(StrokeRoadTest, ATextHighlighterAsksForTheTextAlongItAndStoresNoInk)
{
    editor.brush = ink::BrushBase::highlighterTextPreset(QString());
    editor.brush->color = QColor(255, 200, 0);
    draw(QPointF(100, 100), 40);
    pen->flushBeforeClosing();
    settle();
    ASSERT_EQ(editor.highlighted.size(), 1);
    const auto &[points, colour] = editor.highlighted.first();
    ASSERT_FALSE(points.isEmpty());
    EXPECT_NEAR(points.first().avx, 100, 1) << "the samples in note coordinates, from the start";
    // 40 samples 2 apart end at x = 100 + 39 * 2 = 178.
    EXPECT_GT(points.last().avx, 170) << "to the end";
    EXPECT_EQ(colour, QColor(255, 200, 0));
    EXPECT_TRUE(strokes().isEmpty());
    EXPECT_EQ(pen->beautifulDrawingView()->liveLayerCount(), 0) << "the live ink is gone";
}

TEST_F(StrokeRoadTest, HighlighterAndPenGivesTwoRecordsWithTheMarkerBelow)
{
    editor.brush->name = values::BrushName::HighlighterAndPen;
    editor.brush->highlighterSize = 20;
    draw(QPointF(60, 60), 40);
    ASSERT_TRUE(waitForSaves(1));
    const auto stored = strokes();
    ASSERT_EQ(stored.size(), 2);
    // The fetch gives no order, so the two records are told apart by their brush.
    auto marker = stored[0], penStroke = stored[1];
    if (annotations::brushName(*marker) != values::BrushName::HighlighterMarker)
        std::swap(marker, penStroke);
    EXPECT_EQ(annotations::brushName(*marker), values::BrushName::HighlighterMarker);
    EXPECT_EQ(annotations::brushName(*penStroke), values::BrushName::Pen);
    EXPECT_LT(marker->order(), penStroke->order() - 1000000);
    // Both records come from one stroke and share its time stamps; the marker, 20 wide, has the
    // taller box over the same wave.
    EXPECT_EQ(marker->drawingtimestamps(), penStroke->drawingtimestamps());
    EXPECT_GT(annotations::boundRect(*marker).height(), annotations::boundRect(*penStroke).height());
}

TEST_F(StrokeRoadTest, ThePensEraserEndErasesAStroke)
{
    draw(QPointF(100, 100), 50);
    ASSERT_TRUE(waitForSaves(1));
    // The eraser looks strokes up in the view's index, which may lag behind the save.
    ASSERT_TRUE(test::spinUntil([&] { return view->index().size() >= 1; }));
    ASSERT_EQ(strokes().size(), 1);
    // A fast vertical sweep across the stroke with the eraser end.
    pen->touchesBegan({pointer(ui::PointerPhase::Began, QPointF(150, 40), 1000, ui::PointerType::Eraser)}, 1);
    // The ink lies between y 95 and 105, at least 55 from both event positions, so the hit comes
    // from the path between them.
    pen->touchesMoved({pointer(ui::PointerPhase::Moved, QPointF(150, 160), 2000, ui::PointerType::Eraser)}, 1);
    EXPECT_EQ(pen->eraser().marked().size(), 1);
    pen->touchesEnded({pointer(ui::PointerPhase::Ended, QPointF(150, 160), 3000, ui::PointerType::Eraser)}, 0);
    ASSERT_TRUE(test::spinUntil([&] { return strokes().isEmpty(); }));
    EXPECT_EQ(editor.leftEraser, 0) << "the eraser end leaves the tool as it was";

    // The eraser tool itself gives way to the previous tool once it erased (auto-deselect).
    draw(QPointF(100, 200), 50);
    ASSERT_TRUE(test::spinUntil([&] { return strokes().size() == 1; }));
    ASSERT_TRUE(test::spinUntil([&] { return view->index().size() >= 1; }));
    editor.brush = ink::BrushBase::eraserPreset(QString());
    // Here the selected tool makes a mouse erase; above it was the pointer type, with the pen
    // brush still selected.
    pen->touchesBegan({pointer(ui::PointerPhase::Began, QPointF(150, 140), 5000, ui::PointerType::Mouse)}, 1);
    pen->touchesMoved({pointer(ui::PointerPhase::Moved, QPointF(150, 260), 6000, ui::PointerType::Mouse)}, 1);
    pen->touchesEnded({pointer(ui::PointerPhase::Ended, QPointF(150, 260), 7000, ui::PointerType::Mouse)}, 0);
    ASSERT_TRUE(test::spinUntil([&] { return strokes().isEmpty(); }));
    EXPECT_EQ(editor.leftEraser, 1);
}

TEST_F(StrokeRoadTest, StylusOnlyKeepsTheMouseFromDrawing)
{
    editor.stylusOnly = true;
    // The refusal goes by pointer type: the same stroke made with a pen is stored below.
    draw(QPointF(20, 20), 20, ui::PointerType::Mouse);
    pen->flushBeforeClosing();
    settle();
    EXPECT_TRUE(strokes().isEmpty());
    draw(QPointF(20, 20), 20, ui::PointerType::Pen);
    ASSERT_TRUE(waitForSaves(1));
    EXPECT_EQ(strokes().size(), 1);
}

TEST_F(StrokeRoadTest, AStrokeEndingOutsideTheDrawingModesDoesNotBlockTheNext)
{
    pen->touchesBegan({pointer(ui::PointerPhase::Began, QPointF(10, 10), 1000)}, 1);
    pen->touchesMoved({pointer(ui::PointerPhase::Moved, QPointF(40, 10), 20000)}, 1);
    // The editor leaves drawing mode with the pen still down. The end event must still release the
    // touch and reset the state, or the next stroke would be blocked. The cut-off stroke is kept
    // as well, hence two at the end.
    editor.drawing = false;
    pen->touchesEnded({pointer(ui::PointerPhase::Ended, QPointF(40, 10), 30000)}, 0);
    EXPECT_FALSE(pen->hasPrimaryTouch());
    EXPECT_EQ(pen->selectionEditState(), 0);
    editor.drawing = true;
    draw(QPointF(20, 60), 20);
    ASSERT_TRUE(waitForSaves(1));
    EXPECT_EQ(strokes().size(), 2);
}

TEST_F(StrokeRoadTest, ClosingWritesTheWaitingStrokes)
{
    draw(QPointF(20, 20), 20);
    // Nothing is written yet, so the stroke found below was written by closing and not by a
    // countdown that had already run out.
    EXPECT_EQ(pen->saver().savesWritten(), 0);
    pen->flushBeforeClosing();
    settle();
    EXPECT_EQ(strokes().size(), 1);
}

// The countdown's last tick writes the strokes; closing at that moment, before the write, must write them
// itself rather than take the spent countdown for "nothing waiting".
TEST_F(StrokeRoadTest, ClosingAsTheCountdownRunsOutStillWritesTheStroke)
{
    draw(QPointF(20, 20), 20);
    ASSERT_TRUE(test::spinUntil([&] { return pen->saver().countdown() <= 0; }));
    pen->flushBeforeClosing();
    // There is no settle() before this check: the write has to be complete when
    // flushBeforeClosing() returns.
    EXPECT_EQ(strokes().size(), 1) << "the stores lack the stroke once closing returned";
}
