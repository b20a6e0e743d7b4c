// The note editor in a real window on an X server: tools chosen by keys, a stroke drawn with the mouse,
// undone and redone with the keys, the lasso drawn round it, through xdotool's synthetic input.
// A right click on a shape and "Cover" from the canvas menu. Mouse and tablet strokes erased, moved,
// turned and undone. A note with every kind of record: two shapes lassoed, moved by the arrow keys,
// copied, pasted, deleted and undone by keys. A form's text field typed in and its check box clicked.
// Clicks opening the three-dot handle's menu and a link's menu, and typing in a flash card they enter.
// Screenshots in both themes. Needs an X server and xdotool (run under xvfb-run with
// QT_QPA_PLATFORM=xcb); skips itself otherwise.

#include "overlay/EveryKindNote.h"
#include "platform/canvas/CanvasFixtures.h"
#include "EditorWindow.h"
#include "Screenshot.h"

#include "annotations/AnnotationValues.h"
#include "editor/EditorActions.h"
#include "editor/FreeTextEditingHost.h"
#include "editor/NoteEditorController.h"
#include "inkcanvas/PenState.h"
#include "overlay/FloatingView.h"
#include "pdfview/IPDFView.h"
#include "peninput/NotePenInput.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"
#include "textnotes/ITextListViewController.h"
#include "textnotes/ParagraphEditorItem.h"
#include "textnotes/TextListLayer.h"
#include "textboxes/FontBase.h"
#include "annotations/GroupGeometry.h"
#include "annotations/layers/FreeTextBoxItem.h"
#include "annotations/layers/IFlashCardView.h"
#include "values/ColorStrings.h"
#include "transform/SelectionTransformSession.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMenu>
#include <QPointingDevice>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTabletEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <utility>

using namespace editor;
using toolbars::AnnotationTool;

class EditorRealWindowTest : public EveryKindNoteFixture {
public:
    void SetUp() override
    {
        if (const QString unavailable = editortest::xSessionUnavailableReason(); !unavailable.isEmpty())
            GTEST_SKIP() << unavailable.toStdString();
        EveryKindNoteFixture::SetUp();
        persistence::NotePDFStorage storage(manager->factories());
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(canvasfixtures::makeTextPdf(2));
        ASSERT_TRUE(document.ok());
        ASSERT_TRUE(storage.savePDFDocument(*note, document.value(), 0, true).ok());
        save(false);
        ASSERT_NO_FATAL_FAILURE(shown.open(*manager, history.get(), note->objectID(), 2));
        test::spinFor(500);
        shown.activate();
    }
    void TearDown() override
    {
        shown.close();
        if (manager)
            EveryKindNoteFixture::TearDown();
    }
    static void xdo(const QStringList &arguments, int settleMs = 200) { editortest::xdo(arguments, settleMs); }
    QPoint globalOf(const QPointF &notePoint)
    {
        canvas::NoteCanvasView &view = controller->canvas();
        return view.viewport()->mapToGlobal(view.noteViewport().viewPointOf(notePoint).toPoint());
    }
    void moveTo(const QPointF &notePoint, int settleMs = 30)
    {
        const QPoint at = globalOf(notePoint);
        xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}, settleMs);
    }
    void drag(const QList<QPointF> &points)
    {
        moveTo(points.first());
        xdo({QStringLiteral("mousedown"), QStringLiteral("1")}, 60);
        for (const QPointF &p : points.mid(1))
            moveTo(p);
        xdo({QStringLiteral("mouseup"), QStringLiteral("1")}, 400);
    }
    void screenshot(const QString &name)
    {
        testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
            test::spinFor(300);
            const QImage shot = window->screen()->grabWindow(0, window->geometry().x(), window->geometry().y(),
                                                             window->width(), window->height()).toImage();
            EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("editor-window-%1-%2").arg(name, theme)).isEmpty());
        });
    }
    int inkCount()
    {
        int count = 0;
        for (const auto &a : notesAnnotations())
            count += a->type() == annotations::kinds::BeautyInk;
        return count;
    }

    editortest::EditorWindow shown;
    std::unique_ptr<QWidget> &window = shown.window;
    std::unique_ptr<NoteEditorController> &controller = shown.controller;
};

TEST_F(EditorRealWindowTest, KeysChooseToolsAStrokeIsDrawnUndoneRedoneAndLassoed)
{
    xdo({QStringLiteral("key"), QStringLiteral("p")});
    EXPECT_EQ(controller->currentMode(), CASENAME::DRAWING_PENCILNOTEXIST);
    EXPECT_EQ(controller->penInput().tool(), peninput::DrawingTool::Pen);
    QList<QPointF> wave;
    for (int i = 0; i <= 24; ++i)
        wave << QPointF(120 + i * 12, 220 + 40 * std::sin(i / 3.0));
    drag(wave);
    ASSERT_TRUE(test::spinUntil([&] { return inkCount() == 1; }, 8000)) << "the stroke was stored";
    ASSERT_TRUE(test::spinUntil([&] { return controller->actions().canUndo(); })) << "the undo state follows";
    screenshot(QStringLiteral("drawn"));

    xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")}, 500);
    ASSERT_TRUE(test::spinUntil([&] { return inkCount() == 0; })) << "Ctrl+Z takes the stroke back while drawing";
    ASSERT_TRUE(test::spinUntil([&] { return controller->actions().canRedo(); }));
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+shift+z")}, 500);
    ASSERT_TRUE(test::spinUntil([&] { return inkCount() == 1; })) << "Ctrl+Shift+Z brings it back";

    xdo({QStringLiteral("key"), QStringLiteral("l")});
    EXPECT_EQ(controller->currentMode(), CASENAME::CREATESELECTOR);
    QList<QPointF> loop;
    for (int i = 0; i <= 36; ++i)
        loop << QPointF(260 + 220 * std::cos(i * 3.14159265 / 18), 220 + 110 * std::sin(i * 3.14159265 / 18));
    drag(loop);
    EXPECT_EQ(controller->floatingView().selection().size(), 1) << "the lasso caught the stroke";
    EXPECT_EQ(controller->currentMode(), CASENAME::ANNOTATIONSELECTEDBYSELECTOR);
    screenshot(QStringLiteral("lassoed"));

    xdo({QStringLiteral("key"), QStringLiteral("t")});
    EXPECT_EQ(controller->currentMode(), CASENAME::WAITING);
    EXPECT_TRUE(controller->floatingView().selection().isEmpty()) << "the idle mode drops the selection";
    EXPECT_EQ(controller->actions().currentTool(), AnnotationTool::Text);

    // With the text tool a double click places a text box and types into it.
    moveTo(QPointF(330, 60));
    xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
         QStringLiteral("80"), QStringLiteral("1")}, 800);
    ASSERT_TRUE(test::spinUntil([&] { return controller->freeTextEditing().isEditing(); })) << "a new box is edited";
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Hello")}, 400);
    screenshot(QStringLiteral("typing"));
    xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 600);
    EXPECT_FALSE(controller->freeTextEditing().isEditing());
    controller->floatingView().deselectAll();

    // A shape of the current style, then its border colour changed and undone by key.
    ASSERT_EQ(controller->actions().setShapeKind(2), 1);
    ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().selection().size() == 1; }));
    EXPECT_EQ(controller->actions().setShapeBorderColor(QColor(20, 120, 40)), 1);
    test::spinFor(600);
    screenshot(QStringLiteral("shape"));
    const int annotationsBefore = int(notesAnnotations().size());
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")}, 600);
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")}, 600);
    EXPECT_TRUE(test::spinUntil([&] { return int(notesAnnotations().size()) == annotationsBefore - 1; }))
        << "two undos take back the colour and the shape";
}

// A stroke lassoed: a click inside the lasso opens the selection's menu under it (Escape closes it, the
// selection stays); a drag inside the lasso moves the stroke and opens nothing.
TEST_F(EditorRealWindowTest, AClickInsideTheLassoOpensItsMenuAndADragMovesTheStroke)
{
    xdo({QStringLiteral("key"), QStringLiteral("p")});
    QList<QPointF> wave;
    for (int i = 0; i <= 24; ++i)
        wave << QPointF(120 + i * 12, 220 + 40 * std::sin(i / 3.0));
    drag(wave);
    ASSERT_TRUE(test::spinUntil([&] { return inkCount() == 1; }, 8000)) << "the stroke was stored";
    xdo({QStringLiteral("key"), QStringLiteral("l")});
    QList<QPointF> loop;
    for (int i = 0; i <= 36; ++i)
        loop << QPointF(260 + 220 * std::cos(i * 3.14159265 / 18), 220 + 110 * std::sin(i * 3.14159265 / 18));
    drag(loop);
    ASSERT_EQ(controller->floatingView().selection().size(), 1) << "the lasso caught the stroke";
    const QString stroke = controller->floatingView().selection().first();
    const QRectF before = controller->floatingView().index().find(stroke)->bounds;

    // The menu runs its own event loop: it is looked at and closed from inside it.
    QStringList offered;
    QPoint menuAt;
    QString shotName;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        watch.stop();
        for (QAction *action : menu->actions())
            offered << action->text();
        menuAt = menu->geometry().topLeft();
        test::spinFor(300);
        const QImage shot = window->screen()->grabWindow(0).toImage();
        EXPECT_FALSE(testsupport::saveImage(shot, shotName).isEmpty());
        xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 300);
    });
    // A click in each theme, at two places inside the loop (the same place twice would be a double click).
    testsupport::forEachTheme([&](testsupport::Theme theme, const QString &suffix) {
        offered.clear();
        menuAt = {};
        shotName = QStringLiteral("editor-window-lasso-menu-%1").arg(suffix);
        watch.start();
        moveTo(theme == testsupport::Theme::light ? QPointF(380, 300) : QPointF(330, 290));  // below the stroke
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 1500);
        watch.stop();
        EXPECT_TRUE(offered.contains(QStringLiteral("Delete")))
            << suffix.toStdString() << ": the selection's menu: " << offered.join(", ").toStdString();
        const QPoint lassoBottom = globalOf(QPointF(260, 330));
        EXPECT_LE(std::abs(menuAt.y() - lassoBottom.y()), 4)
            << suffix.toStdString() << ": the menu opens under the lasso";
        EXPECT_EQ(controller->floatingView().selection(), QStringList{stroke}) << "the selection stays";
        EXPECT_FALSE(controller->floatingView().lassoPath().isEmpty()) << "and its lasso";
        EXPECT_EQ(controller->floatingView().index().find(stroke)->bounds, before) << "a click moves nothing";
    });
    ASSERT_FALSE(HasFailure());

    offered.clear();
    watch.start();
    drag({QPointF(380, 300), QPointF(390, 305), QPointF(400, 310), QPointF(410, 320)});
    // Note points reach the screen as whole pixels: the move is (30, 20) within a point.
    const auto moved = [&] { return controller->floatingView().index().find(stroke)->bounds.topLeft() - before.topLeft(); };
    ASSERT_TRUE(test::spinUntil([&] { return std::abs(moved().x() - 30) <= 1.5 && std::abs(moved().y() - 20) <= 1.5; }))
        << "the drag moved the stroke: " << moved().x() << "," << moved().y();
    test::spinFor(300);
    EXPECT_TRUE(offered.isEmpty()) << "a drag opens no menu";
    watch.stop();
    screenshot(QStringLiteral("lasso-dragged"));
}

// A notebook typed in through the X server: a click in a paragraph is the text editing mode, letters (P
// too) are typed, Return splits; Escape ends the typing and P then chooses the pen, which draws over the
// text rather than typing in it.
TEST_F(EditorRealWindowTest, ANotebooksParagraphIsTypedUntilEscapeAndThePenThenDrawsOverIt)
{
    controller->closeNote();
    note->setIsNotebook(true);
    save(false);
    ASSERT_TRUE(controller->openNote(note->objectID(), 0));
    textnotes::ITextListViewController &list = controller->textList();
    ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() > 0 && !list.snapshot().main().isEmpty(); }));
    test::spinFor(300);
    const QRectF cell = list.frames().cellFrames.value(*list.paragraphAt(0)->recordName());
    moveTo(QPointF(cell.left() + 40, cell.center().y()));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    ASSERT_TRUE(controller->textListLayer().isEditing());
    EXPECT_EQ(controller->currentMode(), CASENAME::TEXTEDITING);
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Hello pen")}, 400);
    xdo({QStringLiteral("key"), QStringLiteral("Return")}, 300);
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("World")}, 400);
    ASSERT_EQ(list.snapshot().main().size(), 2);
    EXPECT_EQ(list.paragraphAt(0)->attributedText().string(), "Hello pen");
    EXPECT_EQ(list.paragraphAt(1)->attributedText().string(), "World");
    EXPECT_EQ(controller->currentMode(), CASENAME::TEXTEDITING);
    EXPECT_EQ(controller->actions().currentTool(), AnnotationTool::None) << "the letters were typed, not tools";
    screenshot(QStringLiteral("notebook-typing"));

    xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 300);
    EXPECT_FALSE(controller->textListLayer().isEditing());
    EXPECT_EQ(controller->currentMode(), CASENAME::WAITING);
    xdo({QStringLiteral("key"), QStringLiteral("p")}, 300);
    EXPECT_EQ(controller->currentMode(), CASENAME::DRAWING_PENCILNOTEXIST);
    const QRectF first = list.frames().cellFrames.value(*list.paragraphAt(0)->recordName());
    QList<QPointF> underline;
    for (int i = 0; i <= 12; ++i)
        underline << QPointF(first.left() + 10 + i * 10, first.bottom() - 2 + (i % 2));
    drag(underline);
    ASSERT_TRUE(test::spinUntil([&] { return inkCount() == 1; }, 8000)) << "the pen drew over the paragraph";
    EXPECT_FALSE(controller->textListLayer().isEditing()) << "and typed nothing";
    EXPECT_EQ(list.paragraphAt(0)->attributedText().string(), "Hello pen");
    screenshot(QStringLiteral("notebook-drawn-over"));
}

// A word of a notebook's paragraph selected with a double click through the X server takes the font and
// colour chosen for the toolbar while the typing goes on; the paragraph keeps them after the note is
// closed and opened again.
TEST_F(EditorRealWindowTest, AWordSelectedWithTheMouseTakesAToolbarFontThatIsStored)
{
    controller->closeNote();
    note->setIsNotebook(true);
    save(false);
    ASSERT_TRUE(controller->openNote(note->objectID(), 0));
    textnotes::ITextListViewController &list = controller->textList();
    ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() > 0 && !list.snapshot().main().isEmpty(); }));
    test::spinFor(300);
    const QRectF cell = list.frames().cellFrames.value(*list.paragraphAt(0)->recordName());
    moveTo(QPointF(cell.left() + 40, cell.center().y()));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    ASSERT_TRUE(controller->textListLayer().isEditing());
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Plain Styled")}, 400);
    ASSERT_EQ(list.paragraphAt(0)->attributedText().string(), "Plain Styled");

    std::shared_ptr<textboxes::FontBase> shown;
    QObject::connect(&controller->actions(), &EditorActions::textStyleShown,
                     [&](const std::shared_ptr<textboxes::FontBase> &style) { shown = style; });
    textnotes::ParagraphEditorItem &editorItem = controller->textListLayer().editor();
    const QTextBlock block = editorItem.document()->begin();
    const QTextLine line = block.layout()->lineForTextPosition(8);
    const QPointF inItem = editorItem.document()->documentLayout()->blockBoundingRect(block).topLeft() +
                           QPointF((line.cursorToX(8) + line.cursorToX(9)) / 2, line.y() + line.height() / 2);
    moveTo(editorItem.mapToScene(inItem));
    xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
         QStringLiteral("80"), QStringLiteral("1")},
        400);
    ASSERT_EQ(editorItem.textCursor().selectedText(), QStringLiteral("Styled"));
    ASSERT_TRUE(shown) << "the selection shows its style on the toolbar";

    const QString family = QFontDatabase::families().value(0);
    ASSERT_FALSE(family.isEmpty());
    auto style = std::make_shared<textboxes::FontBase>(family, true, false, QColor(200, 0, 0), QString(), 26,
                                                       textboxes::FontParagraphType::Body);
    controller->applyFontToSelection(style);  // what the toolbar's text strip calls with the chosen preset
    EXPECT_EQ(controller->currentMode(), CASENAME::TEXTEDITING);
    screenshot(QStringLiteral("notebook-font"));

    controller->closeNote();
    settle();
    ASSERT_TRUE(controller->openNote(note->objectID(), 0));
    ASSERT_TRUE(test::spinUntil([&] { return !list.snapshot().main().isEmpty(); }));
    const text::AttributedString stored = list.paragraphAt(0)->attributedText();
    EXPECT_EQ(stored.string(), QStringLiteral("Plain Styled"));
    EXPECT_NE(stored.attributesAt(0).foregroundColor, QColor(200, 0, 0)) << "the word before is left alone";
    EXPECT_EQ(stored.attributesAt(6).font, (text::Font{family, 26}));
    EXPECT_EQ(stored.attributesAt(11).foregroundColor, QColor(200, 0, 0));
    EXPECT_TRUE(stored.attributesAt(11).underline);
    test::spinFor(300);
    screenshot(QStringLiteral("notebook-font-reopened"));
}

// A right click on a shape opens the canvas menu; "Cover" chosen with the mouse lays a card over it.
TEST_F(EditorRealWindowTest, ARightClickOnAShapeAndCoverLayACardOverIt)
{
    controller->setNotesFlavour(true);
    ASSERT_EQ(controller->actions().setShapeKind(0), 1);
    ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().selection().size() == 1; }));
    const overlay::IndexedRecord shape = controller->floatingView().selectedRecords().first();
    controller->floatingView().deselectAll();
    test::spinFor(400);

    // The menu runs its own event loop: it is looked at and used from inside it.
    QStringList offered;
    QStringList selectedInMenu;
    QTimer::singleShot(700, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        selectedInMenu = controller->floatingView().selection();
        QAction *cover = nullptr;
        for (QAction *action : menu->actions()) {
            offered << action->text();
            if (action->text() == QStringLiteral("Cover"))
                cover = action;
        }
        // One shot with the menu open (switching themes would close it).
        const QImage shot = window->screen()->grabWindow(0).toImage();
        EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("editor-window-canvas-menu")).isEmpty());
        if (!cover) {
            menu->close();
            return;
        }
        const QPoint onItem = menu->mapToGlobal(menu->actionGeometry(cover).center());
        xdo({QStringLiteral("mousemove"), QString::number(onItem.x()), QString::number(onItem.y())}, 200);
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 300);
    });
    moveTo(shape.bounds.center());
    xdo({QStringLiteral("click"), QStringLiteral("3")}, 3000);
    EXPECT_EQ(selectedInMenu, QStringList{shape.recordName}) << "the right click selected the shape";
    ASSERT_TRUE(offered.contains(QStringLiteral("Cover"))) << offered.join(", ").toStdString();

    const auto card = [&]() -> const overlay::IndexedRecord * {
        for (const overlay::IndexedRecord &r : controller->floatingView().index().records())
            if (r.isGroup && r.isCovering && !r.isCoveringHidden)
                return &controller->floatingView().index().records().find(r.recordName).value();
        return nullptr;
    };
    ASSERT_TRUE(test::spinUntil([&] { return card() != nullptr; }, 8000)) << "a card covers the shape";
    EXPECT_EQ(card()->bounds, shape.bounds);
    EXPECT_TRUE(controller->floatingView().selection().isEmpty());
    screenshot(QStringLiteral("covered"));
}

// Writing in the window with both kinds of input: a mouse stroke through xdotool and a stroke of a tablet
// pen (its events sent to the canvas, there being no tablet on the X server); the pen's eraser end takes
// the tablet stroke; the mouse stroke is lassoed, dragged, turned by its rotate handle, and both changes
// are undone by key. Screenshots in both themes.
TEST_F(EditorRealWindowTest, MouseAndTabletStrokesAreErasedMovedTurnedAndUndone)
{
    xdo({QStringLiteral("key"), QStringLiteral("p")});
    QList<QPointF> wave;
    for (int i = 0; i <= 20; ++i)
        wave << QPointF(120 + i * 10, 160 + 12 * std::sin(i / 2.0));
    drag(wave);
    ASSERT_TRUE(test::spinUntil([&] { return inkCount() == 1; }, 8000)) << "the mouse stroke was stored";

    static qint64 nextId = 7000;
    auto tablet = [&](QPointingDevice::PointerType pointer, const QList<QPointF> &points) {
        auto *device = new QPointingDevice(QStringLiteral("window test pen"), nextId++, QInputDevice::DeviceType::Stylus,
                                           pointer, QInputDevice::Capability::Position | QInputDevice::Capability::Pressure,
                                           1, 3, QString(), QPointingDeviceUniqueId(), qApp);
        QWidget *viewport = controller->canvas().viewport();
        auto send = [&](QEvent::Type type, const QPointF &note, double pressure) {
            const QPointF at = controller->canvas().noteViewport().viewPointOf(note);
            QTabletEvent event(type, device, at, viewport->mapToGlobal(at), pressure, 20, 10, 0, 0, 0, Qt::NoModifier,
                               type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                               type == QEvent::TabletRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton));
            QCoreApplication::sendEvent(viewport, &event);
            test::spinFor(8);
        };
        send(QEvent::TabletPress, points.first(), 0.3);
        for (qsizetype i = 1; i < points.size(); ++i)
            send(QEvent::TabletMove, points[i], 0.2 + 0.7 * double(i) / double(points.size()));
        send(QEvent::TabletRelease, points.last(), 0);
    };
    QList<QPointF> tabletWave;
    for (int i = 0; i <= 30; ++i)
        tabletWave << QPointF(120 + i * 8, 330 + 15 * std::sin(i / 3.0));
    tablet(QPointingDevice::PointerType::Pen, tabletWave);
    ASSERT_TRUE(test::spinUntil([&] { return inkCount() == 2; }, 8000)) << "the tablet stroke was stored";
    screenshot(QStringLiteral("mouse-and-tablet"));

    tablet(QPointingDevice::PointerType::Eraser, {QPointF(200, 290), QPointF(205, 330), QPointF(210, 370)});
    ASSERT_TRUE(test::spinUntil([&] { return inkCount() == 1; }, 8000)) << "the pen's eraser end took the tablet stroke";
    auto mouseStroke = [&]() -> std::shared_ptr<persistence::Annotation> {
        for (const auto &a : notesAnnotations())
            if (a->type() == annotations::kinds::BeautyInk)
                return a;
        return nullptr;
    };
    ASSERT_TRUE(mouseStroke());
    const QRectF drawn = annotations::boundRect(*mouseStroke());
    EXPECT_LT(drawn.bottom(), 200) << "the mouse stroke stayed";

    // Once a pen has been seen only the pen draws; the mouse still selects and drags.
    xdo({QStringLiteral("key"), QStringLiteral("l")});
    QList<QPointF> loop;
    for (int i = 0; i <= 36; ++i)
        loop << QPointF(220 + 140 * std::cos(i * 3.14159265 / 18), 160 + 60 * std::sin(i * 3.14159265 / 18));
    drag(loop);
    ASSERT_EQ(controller->floatingView().selection().size(), 1) << "the lasso caught the mouse stroke";
    drag({drawn.center(), drawn.center() + QPointF(30, 20), drawn.center() + QPointF(60, 40)});
    ASSERT_TRUE(test::spinUntil([&] {
        main()->refreshObject(mouseStroke(), false);
        return std::abs(annotations::boundRect(*mouseStroke()).left() - (drawn.left() + 60)) < 2;
    })) << "the drag moved the stroke by (60, 40)";
    const QRectF moved = annotations::boundRect(*mouseStroke());
    EXPECT_NEAR(moved.top(), drawn.top() + 40, 2);
    screenshot(QStringLiteral("moved"));

    // The lasso stays round what it caught and frames no handles: Escape drops it, and a click selects the
    // stroke with its frame.
    xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().selection().isEmpty(); }));
    drag({wave[4] + QPointF(60, 40), wave[4] + QPointF(60, 40)});
    ASSERT_EQ(controller->floatingView().selection().size(), 1) << "a click selected the stroke";

    // The bottom-left corner grabs the rotate handle; a quarter turn clockwise round the centre.
    const QPointF centre = moved.center();
    const QPointF handle = moved.bottomLeft();
    QList<QPointF> arc;
    for (int k = 0; k <= 8; ++k) {
        const double a = k * 3.14159265 / 16;
        const QPointF r = handle - centre;
        arc << centre + QPointF(r.x() * std::cos(a) - r.y() * std::sin(a), r.x() * std::sin(a) + r.y() * std::cos(a));
    }
    drag(arc);
    ASSERT_TRUE(test::spinUntil([&] {
        main()->refreshObject(mouseStroke(), false);
        // The handle's rule may store the turn as -270.
        return std::abs(std::remainder(double(mouseStroke()->rotateAngle().value_or(0)) - 90, 360)) < 1e-3;
    })) << "turned a quarter clockwise, snapped exactly, not " << mouseStroke()->rotateAngle().value_or(0);
    // A record turns about its origin: a quarter clockwise puts its centre at (x - h/2, y + w/2).
    const QRectF turned = annotations::boundRect(*mouseStroke());
    EXPECT_NEAR(turned.x() - turned.height() / 2, centre.x(), 0.5) << "turned about its centre";
    EXPECT_NEAR(turned.y() + turned.width() / 2, centre.y(), 0.5) << "turned about its centre";
    screenshot(QStringLiteral("turned"));

    xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")}, 600);
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")}, 600);
    EXPECT_TRUE(test::spinUntil([&] {
        main()->refreshObject(mouseStroke(), false);
        return mouseStroke()->rotateAngle().value_or(0) == 0 && annotations::boundRect(*mouseStroke()) == drawn;
    })) << "two undos take back the turn and the move";
    inkcanvas::ApplePencilReachability1::shared().setPencilReachable(false);
}

// Every kind of record on the page: a lasso round two shapes keeps its path round them, the arrow keys move
// them (and the path), Ctrl+C and Ctrl+V paste copies, Delete deletes those, and Ctrl+Z takes it all back
// step by step.
TEST_F(EditorRealWindowTest, EveryKindOfRecordShownAndTwoShapesMovedCopiedPastedDeletedAndUndone)
{
    fillNote();
    const int records = int(notesAnnotations().size());
    overlay::FloatingView &overlay = controller->floatingView();
    ASSERT_TRUE(test::spinUntil([&] { return overlay.index().size() >= records; }));
    QString square, circle;
    for (const overlay::IndexedRecord *r : overlay.index().lassoCandidates()) {
        if (r->kind == annotations::AnnotationKind::Square && r->bounds.topLeft() == QPointF(260, 30))
            square = r->recordName;
        if (r->kind == annotations::AnnotationKind::Circle)
            circle = r->recordName;
    }
    ASSERT_FALSE(square.isEmpty());
    ASSERT_FALSE(circle.isEmpty());
    auto at = [&](const QString &name) { return overlay.index().find(name) ? overlay.index().find(name)->bounds.topLeft() : QPointF(); };
    screenshot(QStringLiteral("every-kind"));

    xdo({QStringLiteral("key"), QStringLiteral("l")});
    QList<QPointF> loop;
    for (int i = 0; i <= 36; ++i)
        loop << QPointF(375 + 135 * std::cos(i * 3.14159265 / 18), 65 + 55 * std::sin(i * 3.14159265 / 18));
    drag(loop);
    QStringList caught = overlay.selection();
    caught.sort();
    QStringList both{square, circle};
    both.sort();
    ASSERT_EQ(caught, both) << "the lasso caught the two shapes";
    EXPECT_FALSE(overlay.lassoPath().isEmpty()) << "its path stays round them";
    screenshot(QStringLiteral("lassoed-shapes"));

    xdo({QStringLiteral("key"), QStringLiteral("shift+Right")}, 400);
    xdo({QStringLiteral("key"), QStringLiteral("shift+Right")}, 400);
    xdo({QStringLiteral("key"), QStringLiteral("Down")}, 400);
    ASSERT_TRUE(test::spinUntil([&] { return at(square) == QPointF(280, 31) && at(circle) == QPointF(420, 31); }))
        << "the arrow keys moved both: " << at(square).x() << "," << at(square).y();
    screenshot(QStringLiteral("nudged"));

    xdo({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+v")}, 600);
    ASSERT_TRUE(test::spinUntil([&] {
        return int(notesAnnotations().size()) == records + 2 && overlay.selection().size() == 2 &&
               !overlay.selection().contains(square);
    })) << "two copies pasted and selected";
    const QStringList copies = overlay.selection();
    const QPointF copied = at(copies.first()) - at(copies.last());
    const QPointF original = at(square) - at(circle);
    EXPECT_TRUE(copied == original || copied == -original) << "the copies keep their offset";
    EXPECT_EQ(overlay.lassoPath().size(), 4) << "the path lies round the pasted pair";
    screenshot(QStringLiteral("pasted"));

    xdo({QStringLiteral("key"), QStringLiteral("Delete")}, 600);
    ASSERT_TRUE(test::spinUntil([&] { return int(notesAnnotations().size()) == records; })) << "Delete took the copies";
    EXPECT_TRUE(overlay.selection().isEmpty());
    screenshot(QStringLiteral("deleted"));

    xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")}, 600);
    ASSERT_TRUE(test::spinUntil([&] { return int(notesAnnotations().size()) == records + 2; })) << "undo: the copies are back";
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")}, 600);
    ASSERT_TRUE(test::spinUntil([&] { return int(notesAnnotations().size()) == records; })) << "undo: the paste is gone";
    for (int i = 0; i < 3; ++i)
        xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")}, 600);
    ASSERT_TRUE(test::spinUntil([&] { return at(square) == QPointF(260, 30) && at(circle) == QPointF(400, 30); }))
        << "three undos took the three moves back";
    screenshot(QStringLiteral("undone"));
}

// The mouse near the window's bottom edge: a drag of a shape's corner handle resizes it and leaves the note
// where it is; a drag of the shape itself held there scrolls the note, and the shape follows the pointer.
TEST_F(EditorRealWindowTest, AShapeDraggedToTheBottomEdgeScrollsTheNoteAResizeDoesNot)
{
    ASSERT_EQ(controller->actions().setShapeKind(0), 1);
    ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().selection().size() == 1; }));
    const overlay::IndexedRecord shape = controller->floatingView().selectedRecords().first();
    canvas::NoteCanvasView &view = controller->canvas();
    const auto noteAtBottom = [&](double x) {
        return view.noteViewport().notePointAt(QPointF(view.noteViewport().viewPointOf(QPointF(x, 0)).x(),
                                                       view.noteViewport().viewSize().height() - 4));
    };
    const double offsetBefore = view.noteViewport().contentOffset().y();

    const QPointF corner = shape.bounds.bottomRight() - QPointF(1, 1);
    moveTo(corner);
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")}, 60);
    moveTo((corner + noteAtBottom(corner.x())) / 2);
    moveTo(noteAtBottom(corner.x()), 700);
    EXPECT_EQ(view.noteViewport().contentOffset().y(), offsetBefore) << "a resize held at the edge scrolls nothing";
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")}, 400);
    ASSERT_TRUE(test::spinUntil([&] {
        const auto *r = controller->floatingView().index().find(shape.recordName);
        return r && r->bounds.height() > shape.bounds.height() + 20;
    })) << "the corner resized the shape";

    const QPointF middle = controller->floatingView().index().find(shape.recordName)->bounds.center();
    moveTo(middle);
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")}, 60);
    moveTo(middle + QPointF(0, 10));
    moveTo(noteAtBottom(middle.x()), 700);
    EXPECT_GE(view.noteViewport().contentOffset().y(), offsetBefore + 60) << "a move held at the edge scrolls";
    screenshot(QStringLiteral("drag-at-edge"));
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")}, 400);
}

// A PDF form filled in with the mouse and keys while waiting: a click puts the caret in the text field and
// the keys type there (letters that choose tools elsewhere included); a click beside the fields only
// stores the text, selecting nothing; a click on the check box turns it off; Ctrl+Z takes both back.
TEST_F(EditorRealWindowTest, AFormFieldIsTypedInAndItsCheckBoxClickedWhileWaiting)
{
    fillNote();
    const int records = int(notesAnnotations().size());
    ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().index().size() >= records; }));
    test::spinFor(400);
    auto field = [&](const QString &fieldType) -> std::shared_ptr<persistence::Annotation> {
        for (const auto &a : notesAnnotations())
            if (a->type() == annotations::kinds::Widget && a->widgetFieldType() == fieldType)
                return a;
        return nullptr;
    };
    auto text = [&] { return field(annotations::kinds::WidgetText)->widgetStringValue().value_or(QString()); };
    auto checked = [&] { return field(annotations::kinds::WidgetButton)->buttonWidgetState().value_or(-1); };
    ASSERT_EQ(text(), QStringLiteral("Ada"));
    ASSERT_EQ(checked(), 1);
    auto click = [&](const QPointF &notePoint) {
        moveTo(notePoint, 100);
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    };

    click({240, 353});
    xdo({QStringLiteral("type"), QStringLiteral(" Lovelace")}, 600);
    EXPECT_EQ(controller->currentMode(), CASENAME::WAITING) << "the letters typed choose no tool";
    EXPECT_EQ(controller->penInput().tool(), peninput::DrawingTool::None);
    screenshot(QStringLiteral("form-typed"));

    click({470, 440});
    ASSERT_TRUE(test::spinUntil([&] { return text() == QStringLiteral("Ada Lovelace"); }))
        << "the click beside the fields stored the typing: " << text().toStdString();
    EXPECT_TRUE(controller->floatingView().selection().isEmpty());
    EXPECT_EQ(controller->currentMode(), CASENAME::WAITING);

    click({313, 353});
    ASSERT_TRUE(test::spinUntil([&] { return checked() == 0; })) << "the click turned the check box off";
    EXPECT_TRUE(controller->floatingView().selection().isEmpty()) << "a field's click selects nothing";
    screenshot(QStringLiteral("form-filled"));

    xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")}, 600);
    ASSERT_TRUE(test::spinUntil([&] { return checked() == 1; })) << "undo: the check box is on again";
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")}, 600);
    ASSERT_TRUE(test::spinUntil([&] { return text() == QStringLiteral("Ada"); })) << "undo: the typing is gone";
}

// The three things a click does besides selecting, one after the other on one note: a click on the
// three-dot handle of a shape selected by clicking opens the selection's menu under that handle; a click
// on a linked shape opens its link menu, whose "Select Object" selects it with the selection's menu; a
// click on the empty part of a selected flash card types in its showing side until Escape, and again
// until a click elsewhere, each time storing the side's text and going back to waiting.
TEST_F(EditorRealWindowTest, ClicksOpenTheHandlesMenuALinksMenuAndTypeInASelectedFlashCard)
{
    auto square = shape(annotations::kinds::Square, annotations::ShapeType::kRectangle, {80, 60, 150, 90},
                        QColor(200, 40, 40), QColor(255, 200, 200, 160));
    auto linked = shape(annotations::kinds::Circle, annotations::ShapeType::kCircle, {330, 60, 130, 90},
                        QColor(20, 130, 60));
    linked->setLinkURL(QStringLiteral("http://example.org/notes"));
    auto card = userGroup(QRectF(90, 210, 320, 170));
    card->setIsFlashCard(true);
    card->setIsFrontShowing(true);
    auto onFront = shape(annotations::kinds::Square, annotations::ShapeType::kRectangle, {110, 230, 60, 40},
                         QColor(0, 90, 160));
    onFront->setParent(card);
    onFront->setIsFrontOrBack(true);
    save(false);
    const QString squareName = *square->recordName(), linkedName = *linked->recordName(),
                  cardName = *card->recordName();
    overlay::FloatingView &overlay = controller->floatingView();
    ASSERT_TRUE(test::spinUntil([&] {
        return overlay.index().contains(squareName) && overlay.index().contains(linkedName) &&
               overlay.index().contains(cardName) && overlay.layers().layer(cardName);
    }));
    test::spinFor(400);
    screenshot(QStringLiteral("taps-note"));

    // Every popup menu that opens (but `notThis`) is looked at (its entries, where it lies, a picture) and
    // closed. The menu runs its own event loop: it is looked at and closed from inside it.
    struct SeenMenu {
        QStringList entries;
        QRect geometry;
    };
    QList<SeenMenu> seen;
    QString shotName;
    QPointer<QMenu> notThis;  // a menu the test looks at itself
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || menu == notThis)
            return;
        watch.stop();
        SeenMenu m;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                m.entries << action->text();
        m.geometry = menu->geometry();
        seen.append(m);
        test::spinFor(300);
        if (!shotName.isEmpty()) {
            EXPECT_FALSE(testsupport::saveImage(window->screen()->grabWindow(0).toImage(), shotName).isEmpty());
        }
        xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 300);
    });
    const auto click = [&](const QPointF &notePoint, int settleMs = 400) {
        moveTo(notePoint, 100);
        xdo({QStringLiteral("click"), QStringLiteral("1")}, settleMs);
    };

    // A first click selects the shape with its frame and opens nothing.
    watch.start();
    click(QPointF(155, 105), 1200);
    watch.stop();
    ASSERT_TRUE(test::spinUntil([&] { return overlay.selection() == QStringList{squareName}; }));
    EXPECT_EQ(controller->currentMode(), CASENAME::ANNOTATIONSELECTED);
    EXPECT_TRUE(seen.isEmpty()) << "a first click on a shape opens no menu";

    // A click on the three-dot handle, in each theme: the selection's menu opens under the handle.
    const QRectF handle = controller->selectionTransform().handleRects().lefttop;
    ASSERT_FALSE(handle.isNull());
    testsupport::forEachTheme([&](testsupport::Theme theme, const QString &suffix) {
        seen.clear();
        shotName = QStringLiteral("editor-window-handle-menu-%1").arg(suffix);
        watch.start();
        click(handle.center() + (theme == testsupport::Theme::light ? QPointF(-1, 0) : QPointF(1, 1)));
        ASSERT_TRUE(test::spinUntil([&] { return !seen.isEmpty(); })) << suffix.toStdString() << ": the handle opened a menu";
        watch.stop();
        EXPECT_TRUE(seen.first().entries.contains(QStringLiteral("Delete")))
            << suffix.toStdString() << ": " << seen.first().entries.join(", ").toStdString();
        const QPoint under = globalOf(QPointF(handle.center().x(), handle.bottom()));
        EXPECT_LE(std::abs(seen.first().geometry.top() - under.y()), 4) << suffix.toStdString() << ": under the handle";
        EXPECT_LE(std::abs(seen.first().geometry.left() - under.x()), 4) << suffix.toStdString();
        EXPECT_EQ(overlay.selection(), QStringList{squareName}) << "the menu is the selection's";
        EXPECT_EQ(controller->currentMode(), CASENAME::ANNOTATIONSELECTED);
    });
    ASSERT_FALSE(HasFailure());

    // A click on the linked circle opens its link menu under it and leaves the square selected; in the
    // light theme Escape closes it, in the dark one "Select Object" selects the circle and opens the
    // selection's menu under it.
    const QRectF circle = overlay.index().find(linkedName)->bounds;
    testsupport::forEachTheme([&](testsupport::Theme theme, const QString &suffix) {
        seen.clear();
        shotName = QStringLiteral("editor-window-link-select-object-menu-%1").arg(suffix);
        click(circle.center() + (theme == testsupport::Theme::light ? QPointF(-10, 0) : QPointF(10, 5)));
        ASSERT_TRUE(test::spinUntil([&] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }))
            << suffix.toStdString() << ": the click opened the link menu";
        test::spinFor(300);
        auto *linkMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QStringList entries;
        for (QAction *action : linkMenu->actions())
            entries << action->text();
        EXPECT_EQ(entries, (QStringList{QStringLiteral("http://example.org/notes"), QStringLiteral("Open Link"),
                                        QStringLiteral("Copy Link"), QStringLiteral("Edit Link"),
                                        QStringLiteral("Select Object"), QStringLiteral("Remove Link"),
                                        QStringLiteral("Cancel")}))
            << entries.join(", ").toStdString();
        EXPECT_GT(linkMenu->width(), linkMenu->fontMetrics().horizontalAdvance(entries.value(0)))
            << "the address shows whole";
        const QPoint below = globalOf(QPointF(circle.center().x(), circle.bottom()));
        EXPECT_LE((linkMenu->geometry().topLeft() - below).manhattanLength(), 4)
            << suffix.toStdString() << ": the link menu opens under the circle";
        EXPECT_EQ(overlay.selection(), QStringList{squareName}) << "the link menu leaves the selection";
        EXPECT_FALSE(testsupport::saveImage(window->screen()->grabWindow(0).toImage(),
                                            QStringLiteral("editor-window-link-menu-%1").arg(suffix))
                         .isEmpty());
        if (theme == testsupport::Theme::light) {
            xdo({QStringLiteral("key"), QStringLiteral("Escape")});
            EXPECT_TRUE(test::spinUntil([&] { return QApplication::activePopupWidget() == nullptr; }));
            EXPECT_EQ(overlay.selection(), QStringList{squareName});
            return;
        }
        QAction *selectObject = nullptr;
        for (QAction *action : linkMenu->actions())
            if (action->text() == QStringLiteral("Select Object"))
                selectObject = action;
        ASSERT_NE(selectObject, nullptr);
        const QPoint onEntry = linkMenu->mapToGlobal(linkMenu->actionGeometry(selectObject).center());
        notThis = linkMenu;
        watch.start();
        xdo({QStringLiteral("mousemove"), QString::number(onEntry.x()), QString::number(onEntry.y())}, 200);
        xdo({QStringLiteral("click"), QStringLiteral("1")});
        ASSERT_TRUE(test::spinUntil([&] { return !seen.isEmpty(); })) << "\"Select Object\" opened the selection's menu";
        watch.stop();
        EXPECT_EQ(overlay.selection(), QStringList{linkedName}) << "\"Select Object\" selected the circle";
        EXPECT_EQ(controller->currentMode(), CASENAME::ANNOTATIONSELECTED);
        EXPECT_TRUE(seen.first().entries.contains(QStringLiteral("Delete"))) << seen.first().entries.join(", ").toStdString();
        // Under the circle's menu rectangle: its bounds grown by half its line and 27 points more below.
        const QPoint underRect = globalOf(QPointF(circle.center().x(), circle.bottom() + 27 + 1.5));
        EXPECT_LE((seen.first().geometry.topLeft() - underRect).manhattanLength(), 4)
            << seen.first().geometry.x() << "," << seen.first().geometry.y() << " not " << underRect.x() << ","
            << underRect.y();
    });
    ASSERT_FALSE(HasFailure());

    // The flash card: Escape leaves the circle, a click selects the card, a second click on its empty
    // part types in its front side. Letters that choose tools elsewhere are typed too.
    xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(test::spinUntil([&] { return overlay.selection().isEmpty(); }));
    ASSERT_EQ(controller->currentMode(), CASENAME::WAITING);
    const auto cardView = [&]() -> annotations::IFlashCardView * {
        annotations::IAnnotLayer *layer = overlay.layers().layer(cardName);
        return layer ? dynamic_cast<annotations::IFlashCardView *>(layer->viewForFlashCard()) : nullptr;
    };
    ASSERT_NE(cardView(), nullptr);
    const auto storedFront = [&] {
        main()->refreshObject(card, false);
        return annotations::frontText(*card).string();
    };
    const QPointF emptyPart(330, 300);
    annotations::FreeTextBoxItem *front = cardView()->frontView()->textView();
    seen.clear();
    shotName.clear();
    watch.start();
    click(emptyPart);
    ASSERT_TRUE(test::spinUntil([&] { return overlay.selection() == QStringList{cardName}; })) << "a click selects the card";
    click(emptyPart + QPointF(5, 5), 1200);
    watch.stop();
    ASSERT_TRUE(test::spinUntil([&] { return front->isEditing(); })) << "the front side, which shows, is typed in";
    EXPECT_TRUE(seen.isEmpty()) << "no menu: " << (seen.isEmpty() ? "" : seen.first().entries.join(", ").toStdString());
    EXPECT_TRUE(overlay.selection().isEmpty()) << "entering the card leaves nothing selected";
    EXPECT_EQ(controller->currentMode(), CASENAME::TEXTEDITING);
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Help text")});
    EXPECT_TRUE(test::spinUntil([&] { return front->toPlainText() == QStringLiteral("Help text"); }))
        << front->toPlainText().toStdString();
    EXPECT_EQ(controller->currentMode(), CASENAME::TEXTEDITING) << "the letters chose no tool";
    EXPECT_EQ(controller->actions().currentTool(), AnnotationTool::None);
    screenshot(QStringLiteral("card-typing"));
    xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(test::spinUntil([&] { return !front->isEditing(); })) << "Escape ends the typing";
    EXPECT_EQ(controller->currentMode(), CASENAME::WAITING);
    EXPECT_TRUE(test::spinUntil([&] { return storedFront() == QStringLiteral("Help text"); }))
        << "the side's text is stored: " << storedFront().toStdString();

    // The note opened again shows the stored text; entered again, the typing goes on at the end of the
    // text, and a click beside the card ends it.
    controller->closeNote();
    settle();
    ASSERT_TRUE(controller->openNote(note->objectID(), 0));
    ASSERT_TRUE(test::spinUntil([&] { return cardView() != nullptr; }));
    test::spinFor(400);
    front = cardView()->frontView()->textView();
    EXPECT_EQ(front->toPlainText(), QStringLiteral("Help text"));
    click(emptyPart + QPointF(-20, 10));
    ASSERT_TRUE(test::spinUntil([&] { return overlay.selection() == QStringList{cardName}; }));
    click(emptyPart + QPointF(-15, 15));
    ASSERT_TRUE(test::spinUntil([&] { return front->isEditing(); }));
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral(" goes on")});
    ASSERT_TRUE(test::spinUntil([&] { return front->toPlainText() == QStringLiteral("Help text goes on"); }))
        << front->toPlainText().toStdString();
    click(QPointF(520, 420));
    EXPECT_TRUE(test::spinUntil([&] { return !front->isEditing(); })) << "a click elsewhere ends the typing";
    EXPECT_EQ(controller->currentMode(), CASENAME::WAITING);
    EXPECT_TRUE(overlay.selection().isEmpty());
    EXPECT_TRUE(test::spinUntil([&] { return storedFront() == QStringLiteral("Help text goes on"); }))
        << "stored: " << storedFront().toStdString();
    screenshot(QStringLiteral("card-typed"));
}

// Something copied: a click on blank paper opens the paste menu at it once no second click followed, and
// the mouse held still on blank paper opens it while the button is down; its release does nothing more.
// The menus run their own event loop: what is checked in them, and the Escape that closes them, run from a
// timer inside it.
// A flash card lying over a square as its cover, dragged by the mouse from its right edge: a short drag
// folds it and lets it lie flat again (nothing stored), a drag past half its width peels it off, and the
// square it covered is hidden with it, in one undoable step.
TEST_F(EditorRealWindowTest, ADragFromAFlashCardsEdgePeelsItOffTheObjectItCovers)
{
    auto square = shape(annotations::kinds::Square, annotations::ShapeType::kRectangle, {120, 120, 200, 120},
                        QColor(200, 40, 40), QColor(255, 200, 200, 160));
    auto card = userGroup(QRectF(100, 100, 300, 180));
    card->setIsFlashCard(true);
    card->setIsFrontShowing(true);
    card->setFrontStickyColor(values::stringFromColor(QColor(255, 236, 140)));
    card->setBackStickyColor(values::stringFromColor(QColor(170, 215, 255)));
    card->setIsCovering(true);
    card->setCoveringObjectID(square->recordName());
    square->setIsCovered(true);
    save(false);
    const QString cardName = *card->recordName();
    overlay::FloatingView &overlay = controller->floatingView();
    ASSERT_TRUE(test::spinUntil([&] { return overlay.index().contains(cardName) && overlay.layers().layer(cardName); }));
    test::spinFor(400);
    const auto stored = [&](auto &object, auto read) {
        main()->refreshObject(object, false);
        return read(*object);
    };
    const auto peeled = [&] {
        return stored(card, [](persistence::AnnotationGroup &g) { return g.isCoveringHidden().value_or(false); });
    };
    const double y = 190;
    // Short: a fifth of the card.
    drag({QPointF(395, y), QPointF(380, y), QPointF(360, y), QPointF(340, y)});
    test::spinFor(400);
    EXPECT_FALSE(peeled()) << "a short curl lets the card lie";
    EXPECT_TRUE(overlay.selection().isEmpty()) << "and selects nothing";

    // Long: the card folds under the pointer (photographed half way), then comes off.
    moveTo(QPointF(395, y));
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")}, 60);
    for (double x = 380; x >= 260; x -= 20)
        moveTo(QPointF(x, y));
    test::spinFor(300);
    screenshot(QStringLiteral("card-curling"));
    for (double x = 240; x >= 150; x -= 30)
        moveTo(QPointF(x, y));
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")}, 400);
    EXPECT_TRUE(test::spinUntil(peeled)) << "the card came off";
    EXPECT_TRUE(test::spinUntil([&] {
        return stored(square, [](persistence::Annotation &a) { return a.isCoveredHidden().value_or(false); });
    })) << "with the square it covered";
    test::spinFor(400);
    screenshot(QStringLiteral("card-peeled"));
}

TEST_F(EditorRealWindowTest, AClickOrAPressHeldOnBlankPaperOpensThePasteMenuWithSomethingCopied)
{
    ASSERT_EQ(controller->actions().setShapeKind(0), 1);
    ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().selection().size() == 1; }));
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+c")}, 400);
    const auto shownMenu = [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); };
    QStringList titles;
    int menusSeen = 0;
    QString screenshotName;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QMenu *menu = shownMenu();
        if (!menu || screenshotName.isEmpty())
            return;
        watch.stop();
        titles.clear();
        for (QAction *action : menu->actions())
            titles << action->text();
        ++menusSeen;
        screenshot(std::exchange(screenshotName, QString()));
        xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 300);
    });
    const auto expectMenu = [&](const QString &name) {
        screenshotName = name;
        watch.start();
    };

    // The first click on blank paper only ends the selection.
    moveTo(QPointF(520, 420));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 900);
    ASSERT_TRUE(controller->floatingView().selection().isEmpty());
    ASSERT_EQ(shownMenu(), nullptr) << "a click that ends a selection opens nothing";

    expectMenu(QStringLiteral("click-paste-menu"));
    xdo({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(test::spinUntil([&] { return menusSeen == 1 && shownMenu() == nullptr; })) << "the click's paste menu";
    EXPECT_TRUE(titles.contains(QStringLiteral("Paste"))) << titles.join(", ").toStdString();

    moveTo(QPointF(560, 360));
    expectMenu(QStringLiteral("long-press-paste-menu"));
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")}, 0);
    ASSERT_TRUE(test::spinUntil([&] { return menusSeen == 2 && shownMenu() == nullptr; }))
        << "the long press's paste menu";
    EXPECT_TRUE(titles.contains(QStringLiteral("Paste"))) << titles.join(", ").toStdString();
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")}, 900);
    EXPECT_EQ(shownMenu(), nullptr) << "the release after a long press opens nothing";
    EXPECT_EQ(controller->currentMode(), CASENAME::WAITING);
}
