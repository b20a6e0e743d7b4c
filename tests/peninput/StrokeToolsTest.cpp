// Each tool of the pen input on its own, without a window or the pointer routing: given only its parts,
// driven through press, move, release and cancel.

#include "NoteStoresFixture.h"
#include "WaitHelpers.h"
#include "overlay/FloatingView.h"
#include "overlay/RecordIndex.h"
#include "peninput/ConnectorTool.h"
#include "peninput/FloatingSelectionView.h"
#include "peninput/EraserTool.h"
#include "peninput/PenTool.h"
#include "peninput/StrokeSaver.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/fetch/FetchHelpers.h"

#include <QGraphicsScene>

#include <gtest/gtest.h>

using namespace peninput;

namespace {

// Every sample has the same pressure, 0.5, so the tests vary just position, time and pointer type.
// The time is in microseconds: stroke() steps it by 4167, about 240 samples a second, while the
// other tests pass small counters that only have to grow.
ui::PointerSample sampleAt(const QPointF &at, qint64 micros, ui::PointerType type = ui::PointerType::Pen)
{
    ui::PointerSample s;
    s.type = type;
    s.position = at;
    s.pressure = 0.5;
    s.timestamp = micros;
    return s;
}

// Writes each call into one list with the x it was given, so a single comparison checks which
// calls came, in what order and with which sample.
class RecordingConnectorInput : public ConnectorInput {
public:
    void beginConnector(const QPointF &point) override { calls << QStringLiteral("begin %1").arg(point.x()); }
    void moveConnector(const QPointF &point) override { calls << QStringLiteral("move %1").arg(point.x()); }
    void finishConnector() override { calls << QStringLiteral("finish"); }
    QStringList calls;
};

// A level stroke from x 0 to 100 at the given height, with bounds reaching 1 above and below it. A
// vertical sweep at x 50 therefore crosses it in the middle.
overlay::IndexedRecord strokeRecord(const QString &name, double y)
{
    overlay::IndexedRecord r;
    r.recordName = name;
    r.kind = annotations::AnnotationKind::BeautyInk;
    r.brush = values::BrushName::Pen;
    r.outline = {QPointF(0, y), QPointF(100, y)};
    r.bounds = QRectF(0, y - 1, 100, 2);
    return r;
}

}  // namespace

TEST(ConnectorToolTest, ADragBeginsMovesAndFinishesTheConnectorAndACancelLeavesItToTheRelease)
{
    RecordingConnectorInput input;
    ConnectorTool tool;
    tool.press(sampleAt(QPointF(10, 0), 0));  // no input yet: nothing to draw on, nothing breaks
    tool.setInput(&input);
    tool.press(sampleAt(QPointF(10, 0), 0));
    tool.move({sampleAt(QPointF(20, 0), 1), sampleAt(QPointF(30, 0), 2)});
    // The cancel adds no entry of its own: the list below has a single finish for cancel and
    // release together, so the connector is never finished twice.
    tool.cancel();
    tool.release();
    EXPECT_EQ(input.calls, (QStringList{QStringLiteral("begin 10"), QStringLiteral("move 30"), QStringLiteral("finish")}))
        << "the newest sample of a frame moves the connector";
}

TEST(EraserToolTest, ASweepMarksWhatItCrossesAndTheReleaseHandsBackToThePreviousBrush)
{
    overlay::RecordIndex index;
    index.upsert(strokeRecord(QStringLiteral("a"), 0));
    index.upsert(strokeRecord(QStringLiteral("b"), 40));
    EraserSession session(index);
    int left = 0, moved = 0, ended = 0;
    // Captured by reference below, so assigning it later changes what the tool is told without
    // building a new tool.
    std::optional<EraserOptions> options;
    EraserTool tool({&session, [&] { return options; }, [&] { ++left; }, [&] { ++moved; }, [&] { ++ended; }});

    // The sweep starts above both strokes. Its first step, y -20 to 20, crosses "a" at 0 but not
    // "b" at 40; the second, 20 to 60, crosses "b", and "a" stays marked.
    tool.press(sampleAt(QPointF(50, -20), 0));
    tool.move({sampleAt(QPointF(50, 20), 1)});
    EXPECT_EQ(session.marked(), QStringList{QStringLiteral("a")});
    tool.move({sampleAt(QPointF(50, 60), 2)});
    EXPECT_EQ(session.marked(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    tool.release();
    EXPECT_EQ(left, 1) << "auto-deselect is on without options";
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(ended, 1);

    // A pen's eraser end erases without changing the tool.
    tool.press(sampleAt(QPointF(50, -20), 3, ui::PointerType::Eraser));
    tool.move({sampleAt(QPointF(50, 20), 4, ui::PointerType::Eraser)});
    tool.release();
    EXPECT_EQ(left, 1);

    // With auto-deselect off the eraser stays the tool.
    EraserOptions stay;
    // The last argument is the value of the option: false switches auto-deselect off, so left must
    // stay at 1 after the next release.
    stay.options.append(std::make_shared<EraserOption>(EraserOptionsEnum::autoDeselect, QString(), false));
    options = stay;
    tool.press(sampleAt(QPointF(50, -20), 5));
    tool.release();
    EXPECT_EQ(left, 1);
}

TEST(EraserToolTest, ACancelRestoresTheMarksAndItsReleaseHandsNothingBack)
{
    overlay::RecordIndex index;
    index.upsert(strokeRecord(QStringLiteral("a"), 0));
    EraserSession session(index);
    int left = 0;
    // The last two callbacks are empty, yet the test presses, moves and releases, so the tool has
    // to manage without them.
    EraserTool tool({&session, [] { return std::optional<EraserOptions>(); }, [&] { ++left; }, {}, {}});
    tool.press(sampleAt(QPointF(50, -20), 0));
    tool.move({sampleAt(QPointF(50, 20), 1)});
    ASSERT_EQ(session.marked().size(), 1);
    tool.cancel();
    // This step runs from (50, 20) to (60, -20) and would cross "a" again at x 55, so an empty
    // list shows that the sweep really stopped.
    tool.move({sampleAt(QPointF(60, -20), 2)});
    EXPECT_TRUE(session.marked().isEmpty()) << "a cancelled sweep marks nothing more";
    tool.release();
    EXPECT_EQ(left, 0);
    EXPECT_FALSE(session.isRunning());
}

// Runs the pen tool against a real note, view and saver. The tool gets pointers into the view and
// the saver, so both must outlive it.
class PenToolTest : public NoteStoresFixture {
public:
    void SetUp() override
    {
        NoteStoresFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // setup would go on with a missing note.
        if (HasFatalFailure())
            return;
        save();
        view = std::make_unique<overlay::FloatingView>(scene, *manager);
        ASSERT_TRUE(view->openNote(note->objectID()));
        saver = std::make_unique<StrokeSaver>(*manager, strokeSaverOverlay(*view));
        PenTool::Parts parts;
        parts.hosts = &view->hosts();
        parts.layers = &view->layers();
        // The return type is spelled out because a lambda would otherwise return a copy of the
        // index instead of a reference to the view's own.
        parts.index = [this]() -> const overlay::RecordIndex & { return view->index(); };
        parts.saver = saver.get();
        // Reads the member at each call, so a test can swap the brush after SetUp, as long as it
        // does so before its stroke.
        parts.brush = [this] { return brush; };
        parts.zoomScale = [] { return 1.0; };
        parts.devicePixelRatio = [] { return 1.0; };
        parts.note = [this]() -> std::optional<store::ObjectID> { return note->objectID(); };
        parts.scrollState = [] { return std::optional<persistence::ViewState>(); };
        // One entry per call, holding the number of points, so the list tells both how often and
        // along how much text was highlighted.
        parts.highlightText = [this](const QList<ink::LinePoint> &points, const QColor &) { highlighted << points.size(); };
        tool = std::make_unique<PenTool>(std::move(parts));
    }
    void TearDown() override
    {
        // The saver is null when SetUp stopped early. Otherwise pending saves are flushed and
        // waited for while the view and the stores still exist.
        if (saver) {
            saver->setStrokeInProgress(false);
            saver->flushNow();
            saver->waitForQueue();
        }
        settle();
        // Users go before what they use: the tool points into saver and view, and the saver was
        // built on the view's overlay.
        tool.reset();
        saver.reset();
        view.reset();
        NoteStoresFixture::TearDown();
    }
    // A press and 59 moves along a shallow wave from x 100 to 218, about a quarter of a second.
    // With cancelHalfway the cancel comes before move 30, and the later moves and the release
    // still arrive, so they must not revive the stroke.
    void stroke(bool cancelHalfway = false)
    {
        qint64 t = 1000000;
        tool->press(sampleAt(QPointF(100, 100), t));
        for (int i = 1; i < 60; ++i) {
            t += 4167;
            if (cancelHalfway && i == 30)
                tool->cancel();
            tool->move({sampleAt(QPointF(100 + 2 * i, 100 + 5 * std::sin(i * 0.2)), t)});
        }
        tool->release();
        saver->strokeEnded();
    }
    // Counts what reached the store, not what is on screen. Flushing, waiting and settling come
    // first, because the fetch would otherwise miss a save still under way. The fetch takes all
    // annotations two levels below the note, and the loop keeps the ink ones.
    int storedStrokes()
    {
        saver->flushNow();
        saver->waitForQueue();
        settle();
        int count = 0;
        for (const auto &object : persistence::fetchObjects(
                 QStringLiteral("Annotation"),
                 persistence::predicateFor(QStringLiteral("parent.parent.recordName = %@"), {noteName()}), *main()))
            if (auto a = std::dynamic_pointer_cast<persistence::Annotation>(object); a && a->type() == QStringLiteral("/BeautyInk"))
                ++count;
        return count;
    }

    QGraphicsScene scene;
    std::unique_ptr<overlay::FloatingView> view;
    std::unique_ptr<StrokeSaver> saver;
    std::unique_ptr<PenTool> tool;
    std::shared_ptr<ink::BrushBase> brush = ink::BrushBase::penPreset(QString());
    QList<qsizetype> highlighted;
};

TEST_F(PenToolTest, AStrokeIsDrawnLiveAndStoredOnRelease)
{
    stroke();
    EXPECT_EQ(storedStrokes(), 1);
    EXPECT_TRUE(highlighted.isEmpty());
}

TEST_F(PenToolTest, ACancelledStrokeLeavesNoInkAndStoresNothing)
{
    stroke(true);
    EXPECT_EQ(tool->canvas()->liveLayerCount(), 0) << "the live ink is gone";
    EXPECT_EQ(storedStrokes(), 0);
}

TEST_F(PenToolTest, ATextHighlighterHighlightsAlongItsStrokeInsteadOfStoringInk)
{
    brush = ink::BrushBase::highlighterTextPreset(QString());
    stroke();
    ASSERT_EQ(highlighted.size(), 1);
    // The helper feeds in 60 samples; the loose bound leaves open how many of them the tool passes
    // on.
    EXPECT_GT(highlighted.first(), 10);
    EXPECT_EQ(storedStrokes(), 0);
}
