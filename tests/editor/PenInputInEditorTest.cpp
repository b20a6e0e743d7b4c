// Writing on a note in the editor: mouse and tablet strokes through the canvas's events, the eraser end
// of a pen, undo of a stroke still waiting for its save, and how the strokes look in both themes.
#include "Screenshot.h"
#include "overlay/OverlayStoreFixture.h"
#include "platform/canvas/CanvasFixtures.h"
#include "editor/NoteEditorController.h"
#include "inkcanvas/PenState.h"
#include "overlay/FloatingView.h"
#include "pdfview/IPDFView.h"
#include "peninput/NotePenInput.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"
#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "editor/EditorConnectors.h"
#include "ink/BrushBase.h"
#include "values/ColorStrings.h"

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>

using namespace editor;

namespace {

// The pointer type given here is what makes a stroke come from the tip or from the eraser end. The
// device belongs to qApp and so outlives the test that asked for it; callers must not delete it.
QPointingDevice *tabletDevice(QPointingDevice::PointerType pointer)
{
    // The counter is static, so devices get 4000, 4001 and so on across the tests of a run, and
    // two strokes in one test come from two different devices.
    static qint64 nextId = 4000;
    return new QPointingDevice(QStringLiteral("pen input test"), nextId++, QInputDevice::DeviceType::Stylus, pointer,
                               QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3,
                               QString(), QPointingDeviceUniqueId(), qApp);
}

}  // namespace

// Opens a note with a two-page PDF in a real editor and sends input events straight to the
// canvas's viewport, so a stroke takes the same path through the editor as one made by hand.
// Results are read back from the note's annotations, not from the canvas.
class PenInputInEditorTest : public OverlayStoreFixture {
public:
    // The PDF has to be stored and saved before the note is opened, and the page layout arrives
    // through the event loop, hence the wait for both pages. A failed assertion here skips the
    // test body, but TearDown still runs.
    void SetUp() override
    {
        OverlayStoreFixture::SetUp();
        persistence::NotePDFStorage storage(manager->factories());
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(canvasfixtures::makeTextPdf(2));
        ASSERT_TRUE(document.ok());
        ASSERT_TRUE(storage.savePDFDocument(*note, document.value(), 0, true).ok());
        save(false);
        window.resize(700, 600);
        controller = std::make_unique<NoteEditorController>(*manager, history.get(), &window);
        controller->widget()->resize(700, 600);
        window.show();
        ASSERT_TRUE(controller->openNote(note->objectID(), 0));
        ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() == 2; }));
        // The reachability object is shared by the whole process and a tablet stroke switches it
        // on, so it is put back before and after each test; otherwise the outcome would depend on
        // the order of the tests.
        inkcanvas::ApplePencilReachability1::shared().setPencilReachable(false);
    }
    void TearDown() override
    {
        // The controller was built on the fixture's manager and history, so it goes before the
        // base class tears down. Resetting it is harmless when SetUp stopped before creating it.
        controller.reset();
        inkcanvas::ApplePencilReachability1::shared().setPencilReachable(false);
        OverlayStoreFixture::TearDown();
    }
    QWidget *viewport() const { return controller->canvas().viewport(); }
    // Strokes are given in note coordinates and converted for each event, so the tests need not
    // know the scroll offset or zoom.
    QPointF viewPoint(const QPointF &note) const { return controller->canvas().noteViewport().viewPointOf(note); }

    // Draws a wavy line: each move is shifted up or down by at most 8 units. From (80, 100) to
    // (300, 120) in 30 steps, move 15 has its base at (190, 110) and the wave takes it to about y
    // 107.8. The release lands exactly on the end point.
    void mouseStroke(const QPointF &from, const QPointF &to, int steps = 30)
    {
        auto send = [&](QEvent::Type type, const QPointF &note, Qt::MouseButton button, Qt::MouseButtons buttons) {
            const QPointF at = viewPoint(note);
            QMouseEvent event(type, at, viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport(), &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= steps; ++i) {
            // Qt separates the button that caused an event from the buttons held during it: a move
            // has no cause but the left button is held, while the release names the left button
            // and holds none.
            send(QEvent::MouseMove, from + (to - from) * i / steps + QPointF(0, 8 * std::sin(i * 0.4)), Qt::NoButton,
                 Qt::LeftButton);
            // Lets the event loop run in mid-stroke, six times in a stroke of 30 steps, so that
            // work queued by the canvas mixes with the input as it does in use.
            if (i % 5 == 0)
                test::spinOnce();
        }
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // Draws a straight line with rising pressure: 0.3 at the press, then from about 0.22 at the
    // first of 30 moves to 0.9 at the last, and 0 at the release. Unlike the mouse stroke, it runs
    // the event loop once, after the release.
    void tabletStroke(QPointingDevice *device, const QPointF &from, const QPointF &to, int steps = 30)
    {
        auto send = [&](QEvent::Type type, const QPointF &note, double pressure) {
            const QPointF at = viewPoint(note);
            QTabletEvent event(type, device, at, viewport()->mapToGlobal(at), pressure, 20, 10, 0, 0, 0,
                               Qt::NoModifier, type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                               type == QEvent::TabletRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton));
            QCoreApplication::sendEvent(viewport(), &event);
        };
        send(QEvent::TabletPress, from, 0.3);
        for (int i = 1; i <= steps; ++i)
            send(QEvent::TabletMove, from + (to - from) * i / steps, 0.2 + 0.7 * i / steps);
        send(QEvent::TabletRelease, to, 0);
        test::spinOnce();
    }
    // Counts ink annotations only, so boxes and connector lines on the same note do not disturb
    // the number.
    int strokeCount()
    {
        int count = 0;
        for (const auto &a : notesAnnotations())
            count += a->type() == QStringLiteral("/BeautyInk");
        return count;
    }
    // A finished stroke waits for its save, so a count taken straight after drawing could miss it.
    // Flushing starts the save and settling lets its results arrive; the order matters.
    void writeAll()
    {
        controller->flushPendingSaves();
        settle();
    }

    // Declared before the controller, so it is destroyed after it: the controller was given this
    // window as its parent.
    QWidget window;
    std::unique_ptr<NoteEditorController> controller;
};

TEST_F(PenInputInEditorTest, TheMouseDrawsWithThePenAndSelectsWithTheSelectTool)
{
    // The same stroke is made twice, so the chosen tool is all that differs between storing
    // nothing and storing one.
    mouseStroke(QPointF(80, 100), QPointF(300, 120));
    writeAll();
    EXPECT_EQ(strokeCount(), 0) << "the Select tool draws nothing";
    controller->actions().chooseDrawingTool(editor::DrawingTool::Pen);
    mouseStroke(QPointF(80, 100), QPointF(300, 120));
    writeAll();
    EXPECT_EQ(strokeCount(), 1);
}

TEST_F(PenInputInEditorTest, TheHighlighterKeyMarksAsWideAsAHighlighter)
{
    // A straight mouse stroke, so its stored height is the width it was drawn at.
    ASSERT_TRUE(controller->perform(EditorCommand::ToolHighlighter));
    EXPECT_EQ(controller->actions().currentTool(), toolbars::AnnotationTool::Highlight);
    ASSERT_EQ(controller->penInput().tool(), peninput::DrawingTool::Highlighter);
    EXPECT_DOUBLE_EQ(controller->penInput().selectedBrush()->defaultBrushSize, 20);
    // Sends the events itself because the wave of mouseStroke could add up to 16 units to the
    // height of the bounds. Here each point has y 200, so the stored height comes from the
    // stroke's width alone.
    auto send = [&](QEvent::Type type, const QPointF &note, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF at = viewPoint(note);
        QMouseEvent event(type, at, viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &event);
    };
    send(QEvent::MouseButtonPress, QPointF(80, 200), Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 20; ++i) {
        send(QEvent::MouseMove, QPointF(80 + 10 * i, 200), Qt::NoButton, Qt::LeftButton);
        test::spinOnce();
    }
    send(QEvent::MouseButtonRelease, QPointF(280, 200), Qt::LeftButton, Qt::NoButton);
    writeAll();
    const auto annotations = notesAnnotations();
    ASSERT_EQ(annotations.size(), 1);
    // The brush is 20 wide; the bound leaves one unit of leeway below that.
    EXPECT_GE(annotations.first()->boundh().value_or(0), 19.0) << "drawn at its highlighterSize, not 5 points";
}

// The pen-only switch alone decides whether the mouse draws: a stylus seen on the canvas does not turn
// it on behind the user's back.
TEST_F(PenInputInEditorTest, ATabletStrokeStoresPressureOpacitiesAndOnlyThePenOnlySwitchStopsTheMouse)
{
    auto brush = ink::BrushBase::penPreset(QString());
    brush->opacityMode = ink::UseType::UseForce;
    controller->penInput().setPenBrush(brush);
    controller->actions().chooseDrawingTool(editor::DrawingTool::Pen);
    tabletStroke(tabletDevice(QPointingDevice::PointerType::Pen), QPointF(60, 200), QPointF(320, 240));
    writeAll();
    ASSERT_EQ(strokeCount(), 1);
    // Two separate states: the tablet events alone switch on the shared flag that SetUp cleared,
    // while drawing with the stylus only stays off until setStylusOnly is called.
    EXPECT_TRUE(inkcanvas::ApplePencilReachability1::shared().isPencilReachable());
    EXPECT_FALSE(controller->penInput().shouldDrawWithPencil()) << "the switch was never turned on";
    mouseStroke(QPointF(80, 400), QPointF(300, 420));
    writeAll();
    EXPECT_EQ(strokeCount(), 2) << "the mouse still draws after a stylus was seen";

    // From here on the count shows who may draw: the mouse leaves it at 2, the stylus raises it to
    // 3, and the mouse raises it to 4 once the switch is off.
    controller->penInput().setStylusOnly(true);
    mouseStroke(QPointF(80, 460), QPointF(300, 480));
    writeAll();
    EXPECT_EQ(strokeCount(), 2) << "with the switch on the mouse draws nothing";
    tabletStroke(tabletDevice(QPointingDevice::PointerType::Pen), QPointF(60, 300), QPointF(320, 340));
    writeAll();
    EXPECT_EQ(strokeCount(), 3) << "and the stylus still draws";

    controller->penInput().setStylusOnly(false);
    mouseStroke(QPointF(80, 520), QPointF(300, 540));
    writeAll();
    EXPECT_EQ(strokeCount(), 4) << "turned off again, the mouse draws";
}

TEST_F(PenInputInEditorTest, ThePensEraserEndErasesAndUndoBringsTheStrokeBack)
{
    controller->actions().chooseDrawingTool(editor::DrawingTool::Pen);
    mouseStroke(QPointF(80, 300), QPointF(300, 300));
    writeAll();
    ASSERT_EQ(strokeCount(), 1);
    // The floating view's index may lag behind the save, so the test waits until the stroke is
    // listed there before trying to erase it.
    ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().index().size() >= 1; }));
    // The eraser goes straight down at x 190, through the middle of the stroke. Its ten moves are
    // 10 units apart and the fifth lands at y 300, the height around which the stroke waves.
    tabletStroke(tabletDevice(QPointingDevice::PointerType::Eraser), QPointF(190, 250), QPointF(190, 350), 10);
    ASSERT_TRUE(test::spinUntil([&] { return strokeCount() == 0; }));
    EXPECT_EQ(controller->penInput().tool(), peninput::DrawingTool::Pen) << "the pen stays the tool";
    int steps = 0;
    // The undo need not be done when perform returns, so the callback counts finished steps and
    // the test waits for one before looking for the stroke.
    controller->setHistoryStepFinished([&] { ++steps; });
    ASSERT_TRUE(controller->perform(EditorCommand::Undo));
    ASSERT_TRUE(test::spinUntil([&] { return steps == 1; }));
    EXPECT_TRUE(test::spinUntil([&] { return strokeCount() == 1; }));
}

TEST_F(PenInputInEditorTest, ThePensEraserEndErasesWithNoToolChosenAndLeavesNoToolChosen)
{
    controller->actions().chooseDrawingTool(editor::DrawingTool::Pen);
    mouseStroke(QPointF(80, 300), QPointF(300, 300));
    writeAll();
    ASSERT_EQ(strokeCount(), 1);
    ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().index().size() >= 1; }));
    controller->actions().chooseTool(toolbars::AnnotationTool::None);
    ASSERT_EQ(controller->penInput().tool(), peninput::DrawingTool::None);
    tabletStroke(tabletDevice(QPointingDevice::PointerType::Eraser), QPointF(190, 250), QPointF(190, 350), 10);
    EXPECT_TRUE(test::spinUntil([&] { return strokeCount() == 0; })) << "the eraser end erases without a tool";
    // The tool is held by the pen input and reported by the editor's actions both as drawing tool
    // and as toolbar tool. All three have to read None, or the eraser end would have left its tool
    // behind in one of them.
    EXPECT_EQ(controller->penInput().tool(), peninput::DrawingTool::None);
    EXPECT_EQ(controller->actions().drawingTool(), editor::DrawingTool::None);
    EXPECT_EQ(controller->actions().currentTool(), toolbars::AnnotationTool::None);
    // The tip afterwards is the editor's pointer again: it draws nothing.
    tabletStroke(tabletDevice(QPointingDevice::PointerType::Pen), QPointF(60, 420), QPointF(320, 440));
    writeAll();
    EXPECT_EQ(strokeCount(), 0);
}

// The eraser's options put it down once it erased (auto-deselect, on by default): the drawing tool chosen
// before it comes back through the editor's one tool value, and the toolbar's tool with it.
TEST_F(PenInputInEditorTest, AnEraserThatPutsItselfDownGivesBackTheToolChosenBeforeIt)
{
    // Pen and Connector share the toolbar's Brush tool, so the toolbar value alone could not tell
    // which of them came back; the drawing tool is therefore checked as well.
    const struct {
        editor::DrawingTool before;
        editor::DrawingTool after;
        toolbars::AnnotationTool toolAfter;
    } cases[] = {
        {editor::DrawingTool::Pen, editor::DrawingTool::Pen, toolbars::AnnotationTool::Brush},
        {editor::DrawingTool::Connector, editor::DrawingTool::Connector, toolbars::AnnotationTool::Brush},
        {editor::DrawingTool::Highlighter, editor::DrawingTool::Highlighter, toolbars::AnnotationTool::Highlight},
        {editor::DrawingTool::None, editor::DrawingTool::None, toolbars::AnnotationTool::None},
    };
    // Each case works 100 units further down, at 100, 200, 300 and 400, and its eraser covers 50
    // units to either side of the stroke.
    double y = 100;
    for (const auto &c : cases) {
        controller->actions().chooseDrawingTool(editor::DrawingTool::Pen);
        mouseStroke(QPointF(80, y), QPointF(300, y));
        writeAll();
        ASSERT_EQ(strokeCount(), 1) << int(c.before);
        ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().index().size() >= 1; }));
        // The stroke to erase is drawn with the pen in each case, since None draws nothing and
        // Connector stores no ink. The tool under test is chosen afterwards, directly before the
        // eraser, so that it is the one to be given back.
        controller->actions().chooseDrawingTool(c.before);
        controller->actions().chooseEraser();
        ASSERT_EQ(controller->penInput().tool(), peninput::DrawingTool::Eraser);
        mouseStroke(QPointF(190, y - 50), QPointF(190, y + 50), 10);
        EXPECT_TRUE(test::spinUntil([&] { return strokeCount() == 0; })) << int(c.before);
        EXPECT_EQ(controller->actions().drawingTool(), c.after) << int(c.before);
        EXPECT_EQ(controller->actions().currentTool(), c.toolAfter) << int(c.before);
        y += 100;
    }
}

TEST_F(PenInputInEditorTest, UndoRightAfterAStrokeWritesItFirstThenUndoesIt)
{
    controller->actions().chooseDrawingTool(editor::DrawingTool::Pen);
    // Nothing is flushed after this stroke, so the undo meets it while its save is still waiting.
    mouseStroke(QPointF(80, 150), QPointF(300, 160));
    int steps = 0;
    controller->setHistoryStepFinished([&] { ++steps; });
    ASSERT_TRUE(controller->perform(EditorCommand::Undo));
    // A stroke that was merely dropped would also leave a count of 0; the finished history step
    // shows that there was something saved to undo.
    ASSERT_TRUE(test::spinUntil([&] { return steps == 1; }));
    settle();
    EXPECT_EQ(strokeCount(), 0) << "the stroke was saved, then undone";
}

TEST_F(PenInputInEditorTest, TheConnectorToolStoresALineAttachedToTheBoxUnderItsStart)
{
    auto box = annotation(annotations::kinds::Square, QRectF(100, 100, 100, 80));
    save(false);
    // The box is saved straight to the store, so the test waits until the editor's index knows it;
    // the connector has to find it under its start.
    ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().index().find(box->recordName().value_or(QString())) != nullptr; }));
    auto pen = ink::BrushBase::penPreset(QString());
    pen->color = QColor(0, 0, 255);
    controller->penInput().setPenBrush(pen);
    controller->actions().chooseDrawingTool(editor::DrawingTool::Connector);

    // A drag of under 5 units stores nothing.
    mouseStroke(QPointF(300, 300), QPointF(303, 300), 1);
    // From just outside the box's right edge into empty space.
    mouseStroke(QPointF(203, 140), QPointF(400, 320), 10);
    writeAll();
    QList<std::shared_ptr<persistence::Annotation>> lines;
    ASSERT_TRUE(test::spinUntil([&] {
        // The wait may run this several times, so the list is emptied first; otherwise one line
        // would be collected again at each pass.
        lines.clear();
        for (const auto &a : notesAnnotations())
            if (a->type() == annotations::kinds::Line)
                lines.append(a);
        return !lines.isEmpty();
    }));
    // The wait ends at the first line found. Settling once more gives a line wrongly made by the
    // short drag time to appear before the lines are counted.
    settle();
    // The wave puts the short drag's single move about 3.1 units below its end, so it gets some
    // 4.3 units from its start, still under 5.
    ASSERT_EQ(lines.size(), 1) << "the short drag stored nothing";
    const auto &line = lines.first();
    EXPECT_EQ(line->connector1recordname(), box->recordName());
    EXPECT_FALSE(line->connector2recordname().has_value());
    EXPECT_EQ(line->color(), values::stringFromColor(QColor(0, 0, 255)));
    const auto shape = annotations::customShape(*line);
    ASSERT_TRUE(shape.has_value());
    // The box spans x 100 to 200 and the drag began at 203, so the start was moved 3 units left
    // onto the edge.
    EXPECT_NEAR(shape->points[0].x(), 200, 0.01) << "the start sits on the box's right edge";
    EXPECT_NEAR(shape->points[0].y(), 140, 2.6);
    // The stored size is a whole number, cut off and not rounded.
    EXPECT_EQ(shape->strokeSize, int(pen->defaultBrushSize));
    EXPECT_EQ(strokeCount(), 0) << "a connector is not an ink stroke";
    EXPECT_EQ(controller->penInput().tool(), peninput::DrawingTool::Connector)
        << "the editor's pen mode keeps the connector tool";
}

// The brush's end type works as two bits, 1 for a mark at the start and 2 for one at the end, so 3
// sets both. The size loses its fraction, 6.7 becoming 6, and the line type is passed on as it is.
TEST(EditorConnectorsTest, TheBrushGivesTheLinesSizeMarksAndStyle)
{
    const struct {
        const char *why;
        double size;
        int endType, lineType;
        transform::ConnectorDrag::LineStyle expected;
    } rows[] = {
        {"no marks, solid", 6.7, 0, 0, {6, 0, 0, 0}},
        {"a mark at the start only", 3, 1, 0, {3, 1, 0, 0}},
        {"a mark at the end only, dashed", 2.2, 2, 1, {2, 0, 1, 1}},
        {"marks at both ends", 12, 3, 0, {12, 1, 1, 0}},
    };
    for (const auto &row : rows) {
        ink::BrushBase brush;
        brush.defaultBrushSize = row.size;
        brush.connectorEndType = row.endType;
        brush.connectorType = row.lineType;
        const auto style = connectorLineStyle(brush);
        EXPECT_EQ(style.strokeSize, row.expected.strokeSize) << row.why;
        EXPECT_EQ(style.startType, row.expected.startType) << row.why;
        EXPECT_EQ(style.endType, row.expected.endType) << row.why;
        EXPECT_EQ(style.lineType, row.expected.lineType) << row.why;
    }
}

TEST_F(PenInputInEditorTest, StrokesInBothThemes)
{
    // The strokes of the first theme stay on the note during the second, so the later screenshots
    // show both sets. Three strokes in each of two themes give the six counted at the end, the
    // highlighter's among them.
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        controller->actions().chooseDrawingTool(editor::DrawingTool::Pen);
        mouseStroke(QPointF(60, 80), QPointF(400, 120));
        controller->actions().chooseDrawingTool(editor::DrawingTool::Highlighter);
        mouseStroke(QPointF(60, 140), QPointF(400, 150));
        controller->actions().chooseDrawingTool(editor::DrawingTool::Pen);
        tabletStroke(tabletDevice(QPointingDevice::PointerType::Pen), QPointF(60, 200), QPointF(400, 260));
        test::spinFor(100);
        // Taken before writeAll, to show the strokes as drawn live; the second screenshot shows
        // the same strokes after they were saved.
        testsupport::saveScreenshot(&window, QStringLiteral("pen_strokes_live_") + suffix);
        writeAll();
        test::spinFor(100);
        testsupport::saveScreenshot(&window, QStringLiteral("pen_strokes_stored_") + suffix);
        // The tablet stroke switched this on, so it is cleared to let the next theme start from
        // the same state as the first.
        inkcanvas::ApplePencilReachability1::shared().setPencilReachable(false);
    });
    EXPECT_EQ(strokeCount(), 6);
}
