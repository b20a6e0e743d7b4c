// The editor's tools over a real note: keys choose tools and modes, the undo and redo state follows the
// saves, undo keys work while typing, and shape picks change the selected shapes in one undoable step.

#include "overlay/OverlayStoreFixture.h"
#include "PopupMenuCatcher.h"
#include "platform/canvas/CanvasFixtures.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/MyCustomShape.h"
#include "editor/EditorActions.h"
#include "editor/EraserClearing.h"
#include "editor/ModeMachine.h"
#include "editor/NoteEditorController.h"
#include "editor/ShapePropertyActions.h"
#include "overlay/FloatingView.h"
#include "pdfview/IPDFView.h"
#include "peninput/FloatingSelectionView.h"
#include "peninput/NotePenInput.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/canvas/NoteCanvasView.h"
#include "values/ColorStrings.h"
#include "textboxes/FontBase.h"
#include "platform/text/AttributedString.h"

#include <QFontDatabase>
#include <QGraphicsPathItem>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QTimer>
#include <QMenu>
#include <QTemporaryDir>
#include <QWidget>

using namespace editor;
using toolbars::AnnotationTool;
namespace kinds = annotations::kinds;

// Runs a real NoteEditorController over a stored two-page PDF note and drives it as a user would,
// with key, mouse, touch and touchpad events sent to its canvas, or through its actions. SetUp
// saves a square, a circle and an ink stroke, opens the note and waits until the overlay has
// indexed them. Tests then check the mode, tool and selection at once, but wait with spinUntil for
// anything that follows a save, such as moved bounds, colours or the undo state. The coordinates
// in the tests rest on where the three objects lie, so moving one of them breaks several tests.
class EditorToolsTest : public OverlayStoreFixture {
public:
    void SetUp() override
    {
        // The base goes first: the manager, the history and the note used below are inherited and
        // must exist by then.
        OverlayStoreFixture::SetUp();
        persistence::NotePDFStorage storage(manager->factories());
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(canvasfixtures::makeTextPdf(2));
        ASSERT_TRUE(document.ok());
        ASSERT_TRUE(storage.savePDFDocument(*note, document.value(), 0, true).ok());
        // The square covers x 60 to 180 and y 60 to 140, the circle x 260 to 360 and y 60 to 160,
        // and the ink lies well below at y 300 to 340. The lasso tests need the gap between the
        // two shapes and the distance to the ink.
        square = shape(kinds::Square, annotations::ShapeType::kRectangle, QRectF(60, 60, 120, 80));
        circle = shape(kinds::Circle, annotations::ShapeType::kCircle, QRectF(260, 60, 100, 100));
        ink = annotation(kinds::BeautyInk, QRectF(60, 300, 100, 40));
        ink->setColor(values::stringFromColor(QColor(10, 10, 10)));
        // The objects are saved before the controller exists, so the history the controller works
        // on starts from a note that already holds them, and the editor finds them when it opens
        // the note.
        save(false);
        window.resize(800, 600);
        controller = std::make_unique<NoteEditorController>(*manager, history.get(), &window);
        controller->widget()->resize(800, 600);
        window.show();
        ASSERT_TRUE(controller->openNote(note->objectID(), 0));
        // An open note does not yet mean a filled overlay index, and the tests select objects by
        // the names found there. The ink was created last, so its record is the one to wait for.
        ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().index().find(nameOf(ink)) != nullptr; }));
    }
    void TearDown() override
    {
        // The controller was given the manager, the history and the window, so it has to go before
        // the base takes down what it still uses.
        controller.reset();
        OverlayStoreFixture::TearDown();
    }

    // Makes a shape whose style is stored twice: in the custom shape model and in the record's own
    // colour and line width. Both have to agree, because some tests read the record through
    // hasColor and others read the model through customShape. The caller saves.
    std::shared_ptr<persistence::Annotation> shape(const QString &type, annotations::ShapeType kind, const QRectF &rect)
    {
        auto a = annotation(type, rect);
        auto model = annotations::MyCustomShape::initWithShapeType(kind, rect);
        model.strokeSize = 5;
        model.lineType = 1;
        model.hasShadow = true;
        model.strokeColor = QColor(200, 40, 40);
        annotations::setCustomShape(*a, model);
        a->setColor(values::stringFromColor(QColor(200, 40, 40)));
        a->setLinewidth(5);
        return a;
    }
    static QString nameOf(const std::shared_ptr<persistence::Annotation> &a) { return a->recordName().value_or(QString()); }
    // The event goes straight to the canvas, so no test depends on which widget has the keyboard
    // focus. sendEvent returns after the key was handled, which lets a test check the mode on the
    // next line.
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, k, modifiers);
        QCoreApplication::sendEvent(&controller->canvas(), &event);
    }
    // A left drag of the mouse through note points.
    void mouseDrag(const QList<QPointF> &notePoints, const std::function<void()> &beforeRelease = {})
    {
        // Points are given in note coordinates and converted at each send, so the tests hold at
        // whatever zoom and scroll the view has. The events go to the viewport, where a scrolling
        // widget gets its mouse input.
        QWidget *viewport = controller->canvas().viewport();
        auto send = [&](QEvent::Type type, const QPointF &note, Qt::MouseButton button, Qt::MouseButtons buttons) {
            const QPointF at = controller->canvas().noteViewport().viewPointOf(note);
            QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &event);
        };
        // The list must hold at least one point. With exactly one, the loop below sends no move,
        // and the press and release in the same place make a click.
        send(QEvent::MouseButtonPress, notePoints.first(), Qt::LeftButton, Qt::LeftButton);
        // A move changes no button, so the button is NoButton while the held buttons still name
        // the left one.
        for (qsizetype i = 1; i < notePoints.size(); ++i)
            send(QEvent::MouseMove, notePoints[i], Qt::NoButton, Qt::LeftButton);
        // The hook runs with the button still down, the one moment at which a test can look at the
        // state of a drag under way.
        if (beforeRelease)
            beforeRelease();
        send(QEvent::MouseButtonRelease, notePoints.last(), Qt::LeftButton, Qt::NoButton);
        test::spinOnce();
    }
    // Reads the bounds from the overlay's index, which is what the user sees, not from the stored
    // record. An object missing from the index gives an empty rectangle, so a waiting condition
    // stays false instead of crashing.
    QRectF indexed(const std::shared_ptr<persistence::Annotation> &a) const
    {
        const overlay::IndexedRecord *r = controller->floatingView().index().find(nameOf(a));
        return r ? r->bounds : QRectF();
    }
    // Compares the record's stored colour string after parsing it. The match is isSimilar, not
    // equality, and text that is no colour counts as a mismatch.
    static bool hasColor(const std::shared_ptr<persistence::Annotation> &a, const QColor &color)
    {
        const auto stored = values::colorFromString(a->color().value_or(QString()));
        return stored && values::isSimilar(*stored, color);
    }

    // The window is declared before the controller that receives it, so it is also destroyed after
    // it.
    QWidget window;
    std::unique_ptr<NoteEditorController> controller;
    std::shared_ptr<persistence::Annotation> square, circle, ink;
};

TEST_F(EditorToolsTest, ToolKeysChooseTheToolTheModeAndThePensTool)
{
    using Tool = peninput::DrawingTool;
    struct Row {
        int key;
        AnnotationTool tool;
        CASENAME mode;
        Tool pen;
    };
    // The order of the rows matters to the list of reported tools below: pen and eraser both
    // belong to Brush and stand next to each other.
    const Row rows[] = {
        {Qt::Key_P, AnnotationTool::Brush, CASENAME::DRAWING_PENCILNOTEXIST, Tool::Pen},
        {Qt::Key_E, AnnotationTool::Brush, CASENAME::DRAWING_PENCILNOTEXIST, Tool::Eraser},
        {Qt::Key_L, AnnotationTool::Selector, CASENAME::CREATESELECTOR, Tool::None},
        {Qt::Key_H, AnnotationTool::Highlight, CASENAME::CREATEHIGHLIGHT, Tool::Highlighter},
        {Qt::Key_T, AnnotationTool::Text, CASENAME::WAITING, Tool::None},
    };
    QList<AnnotationTool> reported;
    QObject::connect(&controller->actions(), &EditorActions::toolChanged, [&](AnnotationTool t) { reported << t; });
    for (const Row &row : rows) {
        key(row.key);
        EXPECT_EQ(controller->actions().currentTool(), row.tool) << row.key;
        EXPECT_EQ(controller->currentMode(), row.mode) << row.key;
        EXPECT_EQ(controller->penInput().tool(), row.pen) << row.key;
    }
    // Five keys give four reports. Going from the pen to the eraser changes the pen's tool but
    // leaves the toolbar's tool at Brush, and toolChanged tells of real changes only.
    EXPECT_EQ(reported, (QList<AnnotationTool>{AnnotationTool::Brush, AnnotationTool::Selector,
                                               AnnotationTool::Highlight, AnnotationTool::Text}));
    // The pane's tool buttons choose through the same call, and the toolbar's tool comes along.
    controller->actions().chooseDrawingTool(DrawingTool::Eraser);
    EXPECT_EQ(controller->actions().drawingTool(), DrawingTool::Eraser);
    EXPECT_EQ(controller->currentMode(), CASENAME::DRAWING_PENCILNOTEXIST);
}

TEST_F(EditorToolsTest, AToolbarFontRestylesTheSelectedTextBoxOrMakesANewOneWhileWaiting)
{
    const QString family = QFontDatabase::families().value(0);
    ASSERT_FALSE(family.isEmpty()) << "a font is installed";
    auto box = annotation(kinds::FreeText, QRectF(400, 300, 160, 40));
    text::TextAttributes plain;
    // A face that differs from the installed family, so the wait below cannot succeed before the
    // restyle has happened.
    plain.font = text::Font{QStringLiteral("No Such Face"), 12};
    box->setContents(annotations::archivedAttributedText(text::AttributedString(QStringLiteral("Hello"), plain)));
    save(false);
    ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().index().find(nameOf(box)) != nullptr; }));
    auto style = std::make_shared<textboxes::FontBase>(family, true, false, QColor(0, 128, 0), QStringLiteral("Mine"), 26,
                                                       textboxes::FontParagraphType::Body);

    controller->floatingView().setSelection({nameOf(box)});
    ASSERT_EQ(controller->currentMode(), CASENAME::ANNOTATIONSELECTED);
    controller->applyFontToSelection(style);
    // The box is refreshed from the store in each round, so the condition and the checks after it
    // see the saved record and not values read earlier.
    ASSERT_TRUE(test::spinUntil([&] {
        main()->refreshObject(box, false);
        return box->fontName() == family;
    }));
    EXPECT_EQ(box->fontSize(), 26.0f);
    const text::AttributedString restyled = annotations::attributedText(*box);
    EXPECT_EQ(restyled.string(), QStringLiteral("Hello"));
    // Positions 0 and 4 are the first and the last letter of the five in Hello; checking both ends
    // shows that the style covers the text and not just its beginning.
    EXPECT_EQ(restyled.attributesAt(0).font, (text::Font{family, 26})) << "the whole box";
    EXPECT_EQ(restyled.attributesAt(4).foregroundColor, QColor(0, 128, 0));
    EXPECT_TRUE(restyled.attributesAt(4).underline);

    controller->floatingView().deselectAll();
    ASSERT_EQ(controller->currentMode(), CASENAME::WAITING);
    const auto countBoxes = [&] {
        const auto all = notesAnnotations();
        return std::count_if(all.begin(), all.end(), [](const auto &a) { return a->type() == kinds::FreeText; });
    };
    // The same call as before, now with nothing selected. In the idle mode it makes a box instead
    // of restyling one, so the count goes from the one box made above to two.
    controller->applyFontToSelection(style);
    EXPECT_TRUE(test::spinUntil([&] { return countBoxes() == 2; })) << "waiting: a new text box in that font";
    EXPECT_TRUE(test::spinUntil([&] { return controller->freeTextEditing().isEditing(); })) << "typed in at once";
}

// A selected text box shows its font on the toolbar's text strip: the last run of its text, or for an
// empty box the font its record names.
TEST_F(EditorToolsTest, ASelectedTextBoxShowsItsFontOnTheToolbar)
{
    text::TextAttributes small;
    small.font = text::Font{QStringLiteral("Courier"), 10};
    text::TextAttributes big;
    big.font = text::Font{QStringLiteral("Helvetica"), 18};
    big.underline = true;
    big.foregroundColor = QColor(Qt::red);
    text::AttributedString twoRuns(QStringLiteral("ab"), small);
    // The text is ab in Courier 10 followed by cd in Helvetica 18. The toolbar must show the
    // second run, so the two differ in face, size, underline and colour.
    twoRuns.append(text::AttributedString(QStringLiteral("cd"), big));
    auto styled = annotation(kinds::FreeText, QRectF(400, 300, 160, 40));
    styled->setContents(annotations::archivedAttributedText(twoRuns));
    auto empty = annotation(kinds::FreeText, QRectF(400, 400, 160, 40));
    empty->setFontName(QStringLiteral("Times"));
    empty->setFontSize(22);
    save(false);
    ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().index().find(nameOf(empty)) != nullptr; }));
    std::shared_ptr<textboxes::FontBase> shown;
    QObject::connect(&controller->actions(), &EditorActions::textStyleShown,
                     [&](const std::shared_ptr<textboxes::FontBase> &style) { shown = style; });

    controller->floatingView().setSelection({nameOf(styled)});
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->mFontName, QStringLiteral("Helvetica"));
    EXPECT_EQ(shown->mFontSize, 18);
    EXPECT_TRUE(shown->mIsFontUnderline);
    EXPECT_EQ(shown->mFontColor, QColor(Qt::red));
    EXPECT_EQ(shown->mCustomName, QString());
    EXPECT_EQ(shown->mParagraphType, textboxes::FontParagraphType::Body);

    // Clearing the captured style before each selection keeps the previous one from passing for a
    // new report. For the shape at the end this is what makes the check for no report meaningful.
    shown.reset();
    controller->floatingView().setSelection({nameOf(empty)});
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->mFontName, QStringLiteral("Times"));
    EXPECT_EQ(shown->mFontSize, 22);

    shown.reset();
    controller->floatingView().setSelection({nameOf(square)});
    EXPECT_FALSE(shown) << "a shape shows no font";
}

// A selection the note scrolled out of view ends, back in the tool's resting mode; one still near the
// view's edge stays.
TEST_F(EditorToolsTest, ASelectionScrolledOutOfViewEnds)
{
    canvas::NoteCanvasView &view = controller->canvas();
    const canvas::NoteViewport &viewport = view.noteViewport();
    // Until the pages are laid out the two offsets may coincide, and scrolling to the maximum
    // would then move nothing out of view.
    ASSERT_TRUE(test::spinUntil([&] { return viewport.maximumOffset().y() > viewport.minimumOffset().y(); }));
    const struct {
        const char *name;
        AnnotationTool tool;
        CASENAME selected;
        CASENAME resting;
    } cases[] = {
        {"a tapped selection", AnnotationTool::None, CASENAME::ANNOTATIONSELECTED, CASENAME::WAITING},
        {"the lasso's selection", AnnotationTool::Selector, CASENAME::ANNOTATIONSELECTEDBYSELECTOR,
         CASENAME::CREATESELECTOR},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the top, because the one before it left the view at the bottom,
        // where the square would be out of view as soon as it was selected.
        view.setContentOffset(viewport.minimumOffset());
        controller->actions().chooseTool(c.tool);
        controller->floatingView().setSelection({nameOf(square)});
        ASSERT_EQ(controller->currentMode(), c.selected);
        // The square ends 140 points down the page: its top 150 points just out of view still count as near.
        view.setContentOffset(viewport.minimumOffset() + QPointF(0, 150 * viewport.zoomScale()));
        EXPECT_EQ(controller->floatingView().selection(), QStringList{nameOf(square)});
        EXPECT_EQ(controller->currentMode(), c.selected);
        // The bottom of the two-page note is far from the square, so this scroll ends the
        // selection. The mode it falls back to is the tool's own: WAITING without a tool,
        // CREATESELECTOR with the lasso.
        view.setContentOffset(viewport.maximumOffset());
        EXPECT_TRUE(controller->floatingView().selection().isEmpty());
        EXPECT_EQ(controller->currentMode(), c.resting);
    }
}

TEST_F(EditorToolsTest, ASelectionEntersTheSelectionModeAndTheLassoToolRestsInItsOwn)
{
    controller->floatingView().setSelection({nameOf(square)});
    EXPECT_EQ(controller->currentMode(), CASENAME::ANNOTATIONSELECTED);
    controller->floatingView().deselectAll();
    EXPECT_EQ(controller->currentMode(), CASENAME::WAITING);
    // The same selection call now leads to another mode, since the tool chosen before it decides
    // which selection mode is entered and which mode deselecting returns to.
    controller->actions().chooseTool(AnnotationTool::Selector);
    controller->floatingView().setSelection({nameOf(square)});
    EXPECT_EQ(controller->currentMode(), CASENAME::ANNOTATIONSELECTEDBYSELECTOR);
    controller->floatingView().deselectAll();
    EXPECT_EQ(controller->currentMode(), CASENAME::CREATESELECTOR);
}

// The lasso stays round what it caught: a press inside it drags the whole selection (and the lasso), the
// arrow keys move both, Escape drops both.
TEST_F(EditorToolsTest, ALassoStaysRoundItsSelectionWhichAPressInsideItDragsAndTheArrowKeysMove)
{
    controller->actions().chooseTool(AnnotationTool::Selector);
    // An ellipse round (210, 110) with radii 200 and 100, in 36 steps of 10 degrees; the 37th
    // point closes it at the start, (410, 110). It reaches down to y 210. The far corners of both
    // shapes lie inside, for (60, 60) gives 0.75² + 0.5², about 0.81 and so below 1, while the ink
    // at y 300 stays out.
    QList<QPointF> loop;
    for (int i = 0; i <= 36; ++i)
        loop << QPointF(210 + 200 * std::cos(i * M_PI / 18), 110 + 100 * std::sin(i * M_PI / 18));
    mouseDrag(loop);
    QStringList caught = controller->floatingView().selection();
    // The order in which the lasso reports its catch is not part of the rule, so both lists are
    // sorted before they are compared.
    caught.sort();
    QStringList expected{nameOf(square), nameOf(circle)};
    expected.sort();
    ASSERT_EQ(caught, expected);
    EXPECT_EQ(controller->currentMode(), CASENAME::ANNOTATIONSELECTEDBYSELECTOR);
    ASSERT_EQ(peninput::selectionLassoPoints(), loop) << "the lasso stays as the selection's outline";

    // Between the two shapes, inside the lasso: the drag takes both; the lasso is not shown meanwhile.
    QGraphicsPathItem *drawnLasso = controller->penInput().selectionView().selectorLayer();
    ASSERT_TRUE(drawnLasso);
    EXPECT_TRUE(drawnLasso->isVisible());
    // Left empty until the hook runs, so the comparison with false below also fails if the drag
    // never reached it.
    std::optional<bool> shownWhileDragged;
    mouseDrag({QPointF(220, 100), QPointF(230, 105), QPointF(240, 112), QPointF(250, 120)},
              [&] { shownWhileDragged = controller->penInput().selectionView().selectorLayer() &&
                                        controller->penInput().selectionView().selectorLayer()->isVisible(); });
    EXPECT_EQ(shownWhileDragged, false);
    // The drag runs from (220, 100) to (250, 120), so the square goes from (60, 60) to (90, 80)
    // and the circle from (260, 60) to (290, 80). The new bounds arrive after the save, hence the
    // wait.
    ASSERT_TRUE(test::spinUntil([&] { return indexed(square).topLeft() == QPointF(90, 80); }))
        << "the square moved by (30, 20), not " << indexed(square).x() << "," << indexed(square).y();
    EXPECT_EQ(indexed(circle).topLeft(), QPointF(290, 80));
    EXPECT_EQ(indexed(ink).topLeft(), QPointF(60, 300)) << "what the lasso left out stays";
    ASSERT_FALSE(peninput::selectionLassoPoints().isEmpty());
    EXPECT_EQ(peninput::selectionLassoPoints().first(), loop.first() + QPointF(30, 20));
    // The lasso item is fetched again in each round instead of using the pointer from before the
    // drag, since the view may have replaced the item while redrawing.
    ASSERT_TRUE(test::spinUntil([&] {
        QGraphicsPathItem *shown = controller->penInput().selectionView().selectorLayer();
        return shown && shown->isVisible() && shown->path().elementAt(0) == loop.first() + QPointF(30, 20);
    })) << "the lasso is shown again where the drag left it";

    key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(test::spinUntil([&] { return indexed(square).x() == 100 && indexed(circle).x() == 300; }))
        << "Shift+Right moves the selection 10 points";
    // The 30 points of the drag and the 10 of the key add up to 40 across; the 20 down remain.
    EXPECT_EQ(peninput::selectionLassoPoints().first(), loop.first() + QPointF(40, 20));
    // Without Shift an arrow key moves by a single point, here from y 80 to 79.
    key(Qt::Key_Up);
    ASSERT_TRUE(test::spinUntil([&] { return indexed(square).y() == 79; }));

    // A right click inside the lasso, off both shapes, opens the selection's menu for what it holds.
    {
        PopupMenuCatcher menus;
        QWidget *viewport = controller->canvas().viewport();
        // The square now spans x 100 to 220 and the circle 300 to 400, so x 260 falls in the gap
        // between them. The menu must therefore come from the lasso and not from a shape under the
        // pointer.
        const QPoint inside = controller->canvas().noteViewport().viewPointOf(QPointF(260, 120)).toPoint();
        QContextMenuEvent event(QContextMenuEvent::Mouse, inside, viewport->mapToGlobal(inside));
        QCoreApplication::sendEvent(viewport, &event);
        EXPECT_TRUE(test::spinUntil([&] { return menus.opened == 1; }));
        EXPECT_TRUE(menus.titles.contains(QStringLiteral("Delete"))) << menus.titles.join(", ").toStdString();
        EXPECT_EQ(controller->floatingView().selection().size(), 2);
        EXPECT_FALSE(peninput::selectionLassoPoints().isEmpty());
    }

    key(Qt::Key_Escape);
    EXPECT_TRUE(controller->floatingView().selection().isEmpty());
    EXPECT_TRUE(peninput::selectionLassoPoints().isEmpty());
}

// A click inside a lasso's loop (press and release in place) opens the selection's menu and keeps the
// selection and its lasso; a press that moves drags them and opens nothing; a click outside drops both.
TEST_F(EditorToolsTest, AClickInsideTheLassoOpensTheSelectionsMenuWhileADragMovesIt)
{
    controller->actions().chooseTool(AnnotationTool::Selector);
    QList<QPointF> loop;
    for (int i = 0; i <= 36; ++i)
        loop << QPointF(210 + 200 * std::cos(i * M_PI / 18), 110 + 100 * std::sin(i * M_PI / 18));
    mouseDrag(loop);
    ASSERT_EQ(controller->floatingView().selection().size(), 2);
    const QPointF between(220, 100);  // inside the loop, off both shapes
    // Lets events run for a given time. A check that something did not happen needs this: without
    // the wait, a menu that opens late would be missed.
    auto pause = [](int ms) {
        QElapsedTimer waited;
        waited.start();
        test::spinUntil([&] { return waited.elapsed() > ms; });
    };

    PopupMenuCatcher menus;
    // One point means press and release in place, which is how mouseDrag makes a click.
    mouseDrag({between});
    ASSERT_TRUE(test::spinUntil([&] { return menus.opened == 1; })) << "a click inside the lasso opens its menu";
    EXPECT_TRUE(menus.titles.contains(QStringLiteral("Delete"))) << menus.titles.join(", ").toStdString();
    EXPECT_EQ(controller->floatingView().selection().size(), 2);
    EXPECT_EQ(peninput::selectionLassoPoints(), loop) << "the lasso stays";
    EXPECT_EQ(indexed(square).topLeft(), QPointF(60, 60)) << "nothing moved";

    // Elsewhere in the loop (a second press at the same place would be a double click).
    const QPointF below(220, 170);
    mouseDrag({below, below + QPointF(1, 1)});
    ASSERT_TRUE(test::spinUntil([&] { return menus.opened == 2; })) << "a pixel's wobble is still a click";

    // The first move is already 10 points long, well past the wobble accepted above. In total the
    // drag goes 20 to the right, so the square ends at x 80.
    mouseDrag({between, between + QPointF(10, 0), between + QPointF(20, 0)});
    ASSERT_TRUE(test::spinUntil([&] { return indexed(square).topLeft() == QPointF(80, 60); })) << "the drag moved both";
    pause(150);
    EXPECT_EQ(menus.opened, 2) << "a drag opens no menu";
    EXPECT_EQ(controller->currentMode(), CASENAME::ANNOTATIONSELECTEDBYSELECTOR);

    // Far outside the loop, which after the drag reaches no further than x 430 and y 210.
    mouseDrag({QPointF(600, 500)});
    pause(150);
    EXPECT_EQ(menus.opened, 2) << "a click outside opens nothing";
    EXPECT_TRUE(controller->floatingView().selection().isEmpty());
    EXPECT_TRUE(peninput::selectionLassoPoints().isEmpty());
}

// Undoing an arrow-key move of a lasso selection puts the shapes back and leaves no lasso where the move
// put it: the undo ends the selection first, and its lasso (drawn or not) goes with it.
TEST_F(EditorToolsTest, UndoingANudgedLassoSelectionLeavesNoLassoBehind)
{
    controller->actions().chooseTool(AnnotationTool::Selector);
    QList<QPointF> loop;
    for (int i = 0; i <= 36; ++i)
        loop << QPointF(210 + 200 * std::cos(i * M_PI / 18), 110 + 100 * std::sin(i * M_PI / 18));
    mouseDrag(loop);
    ASSERT_EQ(controller->floatingView().selection().size(), 2);
    // Shift with an arrow moves by 10, so the square goes from x 60 to 70. The lasso's points move
    // along at once, while the indexed bounds have to be waited for.
    key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(test::spinUntil([&] { return indexed(square).x() == 70; }));
    ASSERT_EQ(peninput::selectionLassoPoints().first(), loop.first() + QPointF(10, 0));
    // The undo state follows the save. Pressing Ctrl+Z before it says yes could find nothing to
    // undo.
    ASSERT_TRUE(test::spinUntil([&] { return controller->actions().canUndo(); }));
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(test::spinUntil([&] { return indexed(square).x() == 60 && indexed(circle).x() == 260; }));
    EXPECT_TRUE(controller->floatingView().selection().isEmpty());
    EXPECT_TRUE(peninput::selectionLassoPoints().isEmpty());
    // No lasso on the screen can mean three things: no item, a hidden item or an item with an
    // empty path. Each of them is accepted, so the test does not tie the view to one way of
    // clearing it.
    const QGraphicsPathItem *shown = controller->penInput().selectionView().selectorLayer();
    EXPECT_TRUE(!shown || !shown->isVisible() || shown->path().isEmpty()) << "no lasso is drawn";
    EXPECT_EQ(controller->currentMode(), CASENAME::CREATESELECTOR);
}

TEST_F(EditorToolsTest, ShapePicksChangeTheSelectedShapesInOneUndoableStep)
{
    QList<QPair<bool, bool>> buttons;
    QObject::connect(&controller->actions(), &EditorActions::undoRedoChanged,
                     [&](bool u, bool r) { buttons.append({u, r}); });
    controller->floatingView().setSelection({nameOf(square), nameOf(circle), nameOf(ink)});
    // The result is the number of shapes changed. Three objects are selected, but the ink stroke
    // has no border to set, so it is 2.
    EXPECT_EQ(controller->actions().setShapeBorderColor(Qt::blue), 2) << "the ink stroke is left alone";
    ASSERT_TRUE(test::spinUntil([&] { return hasColor(square, Qt::blue) && hasColor(circle, Qt::blue); }));
    EXPECT_TRUE(hasColor(ink, QColor(10, 10, 10)));
    ASSERT_TRUE(test::spinUntil([&] { return controller->actions().canUndo(); })) << "the undo button follows the save";
    EXPECT_FALSE(buttons.isEmpty());

    key(Qt::Key_Z, Qt::ControlModifier);
    // Both shapes are back after a single Ctrl+Z. If each had been saved as its own step, one of
    // them would still be blue and the wait would fail.
    ASSERT_TRUE(test::spinUntil([&] { return hasColor(square, QColor(200, 40, 40)) && hasColor(circle, QColor(200, 40, 40)); }))
        << "one undo takes back both shapes";
    ASSERT_TRUE(test::spinUntil([&] { return controller->actions().canRedo(); }));
    // Undo works on the note and not on the toolbar: the blue picked before remains the style for
    // the next shape.
    EXPECT_EQ(controller->actions().shapes().borderColor(), QColor(Qt::blue)) << "the current style stays";
}

TEST_F(EditorToolsTest, AKindChangeKeepsTheShapesFrameAndStyle)
{
    controller->floatingView().setSelection({nameOf(circle)});
    // Copied before the change, because the model is rewritten together with the new kind.
    const QRectF frame = annotations::customShape(*circle)->frame;
    // Index 4 is the right triangle. A change of kind has to rewrite both the record's type and
    // the shape type in the model, so the checks below look at both.
    EXPECT_EQ(controller->actions().setShapeKind(4), 1);
    ASSERT_TRUE(test::spinUntil([&] { return circle->type() == QStringLiteral("/Triangle"); }));
    const auto model = annotations::customShape(*circle);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->shapeType, annotations::ShapeType::kRightTriangle);
    EXPECT_EQ(model->frame, frame);
    EXPECT_EQ(model->strokeSize, 5);
    EXPECT_EQ(model->lineType, 1);
    EXPECT_TRUE(model->hasShadow);
    EXPECT_EQ(model->strokeColor, QColor(200, 40, 40));
    EXPECT_EQ(controller->actions().shapes().selectedShapeIndex(), 4);
    // The kinds run from 0 to 5. An index outside them gives -1, which a caller can tell from 0,
    // the answer when no shape was changed.
    EXPECT_EQ(controller->actions().setShapeKind(6), -1) << "no seventh kind";
}

TEST_F(EditorToolsTest, PicksWithNothingSelectedSetTheStyleAndAKindAddsAShape)
{
    // With nothing selected the answer is 0 shapes changed, but the value is still kept as the
    // current style, as the border size two lines down shows.
    EXPECT_EQ(controller->actions().setShapeBorderSize(7), 0);
    EXPECT_EQ(controller->actions().setShapeFillColor(Qt::green), 0);
    EXPECT_EQ(controller->actions().shapes().borderSize(), 7);
    const int before = int(notesAnnotations().size());
    // A kind picked with nothing selected is not just remembered: it adds a shape, and the 1
    // counts that new one.
    EXPECT_EQ(controller->actions().setShapeKind(2), 1);
    ASSERT_TRUE(test::spinUntil([&] { return notesAnnotations().size() == before + 1; }));
    // The overlay selects the new shape once it is saved (its save must end before the editor goes).
    ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().selection().size() == 1; }));
    EXPECT_EQ(controller->actions().shapes().selectedShapeIndex(), 2)
        << "the new shape, once selected, makes its kind the current one";
    EXPECT_EQ(controller->actions().shapes().borderSize(), 7) << "and keeps the style it was made in";
}

TEST_F(EditorToolsTest, ClosingTheNoteReturnsToTheIdleModeWithNoTool)
{
    controller->actions().chooseTool(AnnotationTool::Selector);
    controller->closeNote();
    // Choosing the lasso first gives the closing something to undo: without it the mode and tool
    // would be at their idle values from the start.
    EXPECT_EQ(controller->currentMode(), CASENAME::WAITING);
    EXPECT_EQ(controller->actions().currentTool(), AnnotationTool::None);
    EXPECT_FALSE(controller->actions().canUndo());
}

TEST_F(EditorToolsTest, APdfDocumentWithoutTheNotebookFlagMayBeDraggedSidewaysWhenIdle)
{
    // Empty is different from false: the flag is missing altogether, and the editor has to treat
    // that as no notebook.
    note->setIsNotebook(std::nullopt);
    ASSERT_FALSE(note->isNotebook().has_value());
    // The point is the movement of the pan, not a place: 40 across and 3 down is sideways. The
    // wait gives the view time to reach its fitted zoom, since dragging the pane depends on it.
    EXPECT_TRUE(test::spinUntil([&] { return controller->canDragPane(QPointF(40, 3)); }))
        << "an absent flag means a PDF document, which drags at its fit";
    EXPECT_FALSE(controller->canDragPane(QPointF(3, 40))) << "a vertical pan scrolls";
    // From here one condition is broken at a time and put right again: first a drawing tool, then,
    // with no tool, a zoom beyond the fit. Taking the tool away before zooming keeps the last
    // check from passing for the wrong reason.
    controller->actions().chooseTool(AnnotationTool::Brush);
    EXPECT_FALSE(controller->canDragPane(QPointF(40, 3))) << "drawing";
    controller->actions().chooseTool(AnnotationTool::None);
    controller->perform(EditorCommand::ZoomIn);
    EXPECT_FALSE(controller->canDragPane(QPointF(40, 3))) << "zoomed in beyond the fit";
}

TEST_F(EditorToolsTest, ADragOnThePageWithTheTextOrShapeToolIsTheToolsNotThePanes)
{
    // Both tools rest in the idle mode, where a sideways pan with no tool slides the pane.
    ASSERT_TRUE(test::spinUntil([&] { return controller->canDragPane(QPointF(350, 10)); }));
    for (const AnnotationTool tool : {AnnotationTool::Text, AnnotationTool::Shapes, AnnotationTool::Stamp}) {
        controller->actions().chooseTool(tool);
        // The mode is the same as with no tool, so canDragPane cannot decide by the mode alone; it
        // has to look at the tool as well.
        ASSERT_EQ(controller->currentMode(), CASENAME::WAITING);
        EXPECT_FALSE(controller->canDragPane(QPointF(350, 10))) << int(tool);
    }
    controller->actions().chooseTool(AnnotationTool::None);
    EXPECT_TRUE(controller->canDragPane(QPointF(350, 10)));
}

TEST_F(EditorToolsTest, ADocumentAtItsTopStaysThereWhileThePaneMoves)
{
    canvas::NoteCanvasView &view = controller->canvas();
    // The top offset can be below zero, because the view's top inset lets the page begin further
    // down; hence the comparison with <= 0.
    ASSERT_TRUE(test::spinUntil([&] { return view.noteViewport().contentOffset().y() <= 0; }));
    const double top = view.noteViewport().contentOffset().y();
    // The view is at its top at this moment, and that decides the whole movement: later nudges are
    // taken back to the top.
    controller->paneMovementBegan();
    view.setContentOffset(QPointF(0, top + 30));  // the relayout of the moving pane nudged it
    controller->pinDuringPaneMovement();
    // The top is the negative top inset, not 0. With an inset of 20, for example, the page rests
    // at an offset of -20.
    EXPECT_EQ(view.noteViewport().contentOffset().y(), -view.noteViewport().contentInsets().top());
    // Ends the first movement, so that the next beginning judges the position afresh.
    controller->paneAnimationEnded();
    // Scrolled down when the next movement begins: left where it is.
    view.setContentOffset(QPointF(0, top + 30));
    // Here the 30 points were scrolled before the movement began and not during it, so pinning
    // must not pull the view up.
    controller->paneMovementBegan();
    controller->pinDuringPaneMovement();
    EXPECT_EQ(view.noteViewport().contentOffset().y(), top + 30);
    controller->paneAnimationEnded();
}

TEST_F(EditorToolsTest, EveryDrawingToolIsChosenThroughTheEditorsOneToolValue)
{
    using Tool = peninput::DrawingTool;
    struct Row {
        DrawingTool drawing;
        AnnotationTool tool;
        CASENAME mode;
        Tool pen;
    };
    // The connector comes once after the highlighter's neighbour, the pen, and once after the
    // eraser. In both places the toolbar's tool is already Brush, so the drawing tool has to
    // change even though the toolbar's does not.
    const Row rows[] = {
        {DrawingTool::Pen, AnnotationTool::Brush, CASENAME::DRAWING_PENCILNOTEXIST, Tool::Pen},
        {DrawingTool::Connector, AnnotationTool::Brush, CASENAME::DRAWING_PENCILNOTEXIST, Tool::Connector},
        {DrawingTool::Highlighter, AnnotationTool::Highlight, CASENAME::CREATEHIGHLIGHT, Tool::Highlighter},
        {DrawingTool::Eraser, AnnotationTool::Brush, CASENAME::DRAWING_PENCILNOTEXIST, Tool::Eraser},
        {DrawingTool::Connector, AnnotationTool::Brush, CASENAME::DRAWING_PENCILNOTEXIST, Tool::Connector},
        {DrawingTool::None, AnnotationTool::Selector, CASENAME::CREATESELECTOR, Tool::None},
    };
    for (const Row &row : rows) {
        controller->actions().chooseDrawingTool(row.drawing);
        EXPECT_EQ(controller->actions().currentTool(), row.tool) << int(row.drawing);
        EXPECT_EQ(controller->actions().drawingTool(), row.drawing) << int(row.drawing);
        EXPECT_EQ(controller->currentMode(), row.mode) << int(row.drawing);
        EXPECT_EQ(controller->penInput().tool(), row.pen) << int(row.drawing);
    }
    // The connector stays the pen's tool when the mode is applied again (the stylus comes in reach).
    controller->actions().chooseDrawingTool(DrawingTool::Connector);
    // A stylus in reach changes the drawing mode, and applying that mode sets the pen's tool anew.
    // The tool must come from the drawing tool in use; a fixed choice per mode would turn the
    // connector back into the pen.
    controller->actions().setShouldDrawWithPencil(true);
    EXPECT_EQ(controller->currentMode(), CASENAME::DRAWING_PENCILEXIST);
    EXPECT_EQ(controller->penInput().tool(), Tool::Connector);
}

TEST_F(EditorToolsTest, PageDownAndUpMoveFourFifthsOfAPageAndStopAtTheEnds)
{
    canvas::NoteCanvasView &view = controller->canvas();
    const canvas::NoteViewport &viewport = view.noteViewport();
    ASSERT_TRUE(test::spinUntil([&] { return viewport.maximumOffset().y() > viewport.minimumOffset().y(); }));
    view.setContentOffset(viewport.minimumOffset());
    const double top = viewport.contentOffset().y();
    // Page height is in note points and offsets are in view points, so the step is multiplied by
    // the zoom.
    const double step = 0.8 * controller->pdfView().layout().pageRect(0).height() * viewport.zoomScale();
    ASSERT_TRUE(controller->perform(EditorCommand::PageDown));
    EXPECT_NEAR(viewport.contentOffset().y(), top + step, 0.5);
    // perform returns false once the view can go no further, which ends the loop. The limit of 20
    // keeps a view that never reports its end from hanging the test; two pages need far fewer
    // steps.
    for (int steps = 0; steps < 20 && controller->perform(EditorCommand::PageDown); ++steps) {
    }
    EXPECT_EQ(viewport.contentOffset().y(), viewport.maximumOffset().y()) << "the last step stops at the end";
    EXPECT_FALSE(controller->perform(EditorCommand::PageDown)) << "nothing further down";
    // Measured from the very end and not from the last full step, because the step before it was
    // cut short there.
    ASSERT_TRUE(controller->perform(EditorCommand::PageUp));
    EXPECT_NEAR(viewport.contentOffset().y(), viewport.maximumOffset().y() - step, 0.5);
    for (int steps = 0; steps < 20 && controller->perform(EditorCommand::PageUp); ++steps) {
    }
    EXPECT_EQ(viewport.contentOffset().y(), top);
    EXPECT_FALSE(controller->perform(EditorCommand::PageUp)) << "nothing further up";
}

TEST_F(EditorToolsTest, SelectingShapesMakesTheirStyleTheCurrentOneAndTellsTheToolbar)
{
    QList<ToolbarSelectionStyle> told;
    QObject::connect(&controller->actions(), &EditorActions::selectionStyleChanged,
                     [&](const ToolbarSelectionStyle &style) { told.append(style); });
    controller->floatingView().setSelection({nameOf(circle)});
    // One selection gives one report, not one for each property of the shape.
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.back().kind, ToolbarSelectionStyle::Kind::Shape);
    // Index 2 is the circle, the same numbering that setShapeKind takes.
    EXPECT_EQ(told.back().shapeIndex, 2);
    EXPECT_TRUE(values::isSimilar(told.back().shapeBorder, QColor(200, 40, 40)));
    EXPECT_EQ(told.back().shapeBorderSize, 5);
    EXPECT_EQ(controller->actions().shapes().selectedShapeIndex(), 2) << "new shapes take the selected style";
    EXPECT_EQ(controller->actions().shapes().borderSize(), 5);

    // The toolbar is told that no common style exists, but the current style is not cleared with
    // it, so a shape made next still looks like the circle.
    controller->floatingView().setSelection({nameOf(circle), nameOf(ink)});
    EXPECT_EQ(told.back().kind, ToolbarSelectionStyle::Kind::Cleared) << "a shape with a stroke is a mix";
    EXPECT_EQ(controller->actions().shapes().selectedShapeIndex(), 2) << "a mix leaves the current style";
}

TEST_F(EditorToolsTest, TheEraserOptionsClearThePageOrTheNoteInOneUndoableStep)
{
    const pdf::NoteLayout layout = controller->pdfView().layout();
    ASSERT_EQ(layout.pageCount(), 2);
    // The region picks the page: the three objects lie on the first one, so the second page's
    // rectangle finds nothing and the first page's finds 3.
    EXPECT_EQ(recordsToClear(controller->floatingView().index(), layout.pageRect(1)), QStringList())
        << "the second page has nothing";
    EXPECT_EQ(clearAnnotations(controller->floatingView(), layout.pageRect(1)), 0);
    EXPECT_EQ(recordsToClear(controller->floatingView().index(), layout.pageRect(0)).size(), 3);
    // Both edges move down by 500, so the view keeps its size and shows the end of the first page
    // and a larger part of the second.
    EXPECT_EQ(pageInView(layout, layout.pageRect(0).adjusted(0, 500, 0, 500)), layout.pageRect(1))
        << "the page that fills most of the view";
    // A view that touches no page gives no page, not the nearest one.
    EXPECT_EQ(pageInView(layout, QRectF(-500, -500, 100, 100)), std::nullopt);

    // No region means the whole note. The result counts the objects cleared.
    EXPECT_EQ(clearAnnotations(controller->floatingView(), std::nullopt), 3);
    ASSERT_TRUE(test::spinUntil([&] { return recordsToClear(controller->floatingView().index(), std::nullopt).isEmpty(); }));
    ASSERT_TRUE(test::spinUntil([&] { return controller->actions().canUndo(); }));
    controller->actions().undo();
    EXPECT_TRUE(test::spinUntil([&] { return recordsToClear(controller->floatingView().index(), std::nullopt).size() == 3; }))
        << "one undo brings every cleared object back";
}

TEST(EraserOptionsChoice, TheOptionsOpenTheFirstTimeEverAndWhenTheEraserIsChosenAgain)
{
    // A folder of its own makes the first choice really the first. With shared settings, an
    // earlier run would have left its mark there and the first check would fail.
    QTemporaryDir dir;
    foundation::UserDefaults defaults(QStringLiteral("eraser-choice"), dir.path());
    // The first call also records that the options have been shown: the next one has the same
    // arguments and answers false.
    EXPECT_TRUE(eraserOptionsShouldOpen(false, defaults)) << "the first choice ever";
    EXPECT_FALSE(eraserOptionsShouldOpen(false, defaults)) << "later choices after another tool";
    EXPECT_TRUE(eraserOptionsShouldOpen(true, defaults)) << "the eraser chosen while it is the tool";
}

TEST_F(EditorToolsTest, FingerGesturesUndoAndRedoInEveryModeAndALongPressIsARightClick)
{
    QPointingDevice screen(QStringLiteral("editor-test-gestures"), 4712, QInputDevice::DeviceType::TouchScreen,
                           QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
    QWidget *viewport = controller->canvas().viewport();
    using S = QEventPoint::State;
    const auto send = [&](QEvent::Type type, const QList<std::pair<QPointF, S>> &fingers) {
        QList<QEventPoint> points;
        for (int i = 0; i < fingers.size(); ++i) {
            const QPointF global = viewport->mapToGlobal(fingers[i].first);
            // Each finger keeps its number from event to event, which is how the presses, moves
            // and releases are joined into one gesture.
            points.append(QEventPoint(i + 1, fingers[i].second, global, global));
        }
        QTouchEvent event(type, &screen, Qt::NoModifier, points);
        QCoreApplication::sendEvent(viewport, &event);
    };
    // Three fingers, 40 points apart, move together by half the distance and then by the whole of
    // it, and are lifted there. A negative distance goes to the left.
    const auto swipe = [&](double dx) {
        const QList<QPointF> from{{300, 300}, {340, 300}, {380, 300}};
        auto at = [&](double by, S state) {
            QList<std::pair<QPointF, S>> fingers;
            for (const QPointF &p : from)
                fingers.append({p + QPointF(by, 0), state});
            return fingers;
        };
        send(QEvent::TouchBegin, at(0, S::Pressed));
        send(QEvent::TouchUpdate, at(dx / 2, S::Updated));
        send(QEvent::TouchUpdate, at(dx, S::Updated));
        send(QEvent::TouchEnd, at(dx, S::Released));
    };
    const QRectF before = annotations::boundRect(*square);
    controller->floatingView().setSelection({nameOf(square)});
    // Moves the square by 30 to have one step in the history. The gestures below take it back,
    // bring it again and take it back once more.
    controller->floatingView().selectionCommands().moveSelection(30, 0);
    ASSERT_TRUE(test::spinUntil([&] { return controller->actions().canUndo(); }));
    auto squareBound = [&] {
        // Reads the stored record afresh, so an undo or redo is seen as it was saved.
        main()->refreshObject(square, false);
        return annotations::boundRect(*square);
    };
    ASSERT_EQ(squareBound(), before.translated(30, 0));

    key(Qt::Key_P);
    ASSERT_TRUE(isDrawingMode(controller->currentMode())) << "the pen's mode: fingers draw";
    // Two fingers down and up in the same places, with no movement in between, make the tap. The
    // pen is active, so it must not become a stroke either.
    send(QEvent::TouchBegin, {{{500, 400}, S::Pressed}, {{560, 400}, S::Pressed}});
    send(QEvent::TouchEnd, {{{500, 400}, S::Released}, {{560, 400}, S::Released}});
    EXPECT_TRUE(test::spinUntil([&] { return squareBound() == before; })) << "a two-finger tap undoes";
    ASSERT_TRUE(test::spinUntil([&] { return controller->actions().canRedo(); }));
    swipe(120);
    EXPECT_TRUE(test::spinUntil([&] { return squareBound() == before.translated(30, 0); }))
        << "three fingers to the right redo";
    ASSERT_TRUE(test::spinUntil([&] { return controller->actions().canUndo(); }));
    key(Qt::Key_Escape);
    // The same swipe as before in the other direction, now after Escape, so the gesture is tried
    // outside the pen's tool as well.
    swipe(-120);
    EXPECT_TRUE(test::spinUntil([&] { return squareBound() == before; })) << "three fingers to the left undo";

    // A finger held still is a right click where the fingers are the navigation's (and the long press
    // leaves it to the canvas's menu: a PDF document while waiting, on an object).
    key(Qt::Key_Escape);
    key(Qt::Key_T);
    ASSERT_EQ(controller->currentMode(), CASENAME::WAITING);
    const QPointF onSquare = controller->canvas().noteViewport().viewPointOf(QPointF(120, 100));
    // Counts right presses on their way to the viewport. Returning false lets them through, so the
    // canvas still handles them as usual.
    struct RightClicks : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
                ++count;
            return false;
        }
    } rightClicks;
    viewport->installEventFilter(&rightClicks);
    PopupMenuCatcher menus;
    // The finger is pressed and not lifted until the click has arrived; it is the holding that
    // makes the right click, not the release.
    send(QEvent::TouchBegin, {{onSquare, S::Pressed}});
    EXPECT_TRUE(test::spinUntil([&] { return rightClicks.count == 1; }));
    send(QEvent::TouchEnd, {{onSquare, S::Released}});
    viewport->removeEventFilter(&rightClicks);
    // Counted once more after lifting the finger, which must not add a second click.
    EXPECT_EQ(rightClicks.count, 1);
}

// A finger held on an object selects it and opens the canvas's context menu with the selection's commands,
// as a right click does.
TEST_F(EditorToolsTest, ALongPressOpensTheContextMenuOfWhatLiesThere)
{
    QPointingDevice screen(QStringLiteral("editor-test-long-press"), 4713, QInputDevice::DeviceType::TouchScreen,
                           QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
    QWidget *viewport = controller->canvas().viewport();
    const auto touch = [&](QEvent::Type type, const QPointF &at, QEventPoint::State state) {
        const QPointF global = viewport->mapToGlobal(at);
        QTouchEvent event(type, &screen, Qt::NoModifier, {QEventPoint(1, state, global, global)});
        QCoreApplication::sendEvent(viewport, &event);
    };
    ASSERT_EQ(controller->currentMode(), CASENAME::WAITING);
    ASSERT_TRUE(controller->floatingView().selection().isEmpty());
    PopupMenuCatcher menus;
    // The centre of the square, in view coordinates.
    const QPointF onSquare = controller->canvas().noteViewport().viewPointOf(QPointF(120, 100));
    // Nothing is selected beforehand, so the selection found below was made by the press itself.
    touch(QEvent::TouchBegin, onSquare, QEventPoint::State::Pressed);
    EXPECT_TRUE(test::spinUntil([&] { return menus.opened == 1; })) << "the held finger opens the menu";
    touch(QEvent::TouchEnd, onSquare, QEventPoint::State::Released);
    EXPECT_EQ(controller->floatingView().selection(), QStringList{nameOf(square)});
    EXPECT_TRUE(menus.titles.contains(QStringLiteral("Delete"))) << menus.titles.join(", ").toStdString();
    EXPECT_TRUE(menus.titles.contains(QStringLiteral("Copy")));
    // Handles the events still waiting after the release, so that a second menu would be counted
    // before the check.
    QApplication::processEvents();
    EXPECT_EQ(menus.opened, 1) << "lifting the finger opens nothing more";
}

TEST_F(EditorToolsTest, TwoFingersPanAndPinchTheNoteAndAFingerTapSelects)
{
    QPointingDevice screen(QStringLiteral("editor-test-touchscreen"), 4711, QInputDevice::DeviceType::TouchScreen,
                           QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
    QWidget *viewport = controller->canvas().viewport();
    const auto send = [&](QEvent::Type type, const QList<std::pair<QPointF, QEventPoint::State>> &fingers) {
        QList<QEventPoint> points;
        for (int i = 0; i < fingers.size(); ++i) {
            const QPointF global = viewport->mapToGlobal(fingers[i].first);
            points.append(QEventPoint(i + 1, fingers[i].second, global, global));
        }
        QTouchEvent event(type, &screen, Qt::NoModifier, points);
        QCoreApplication::sendEvent(viewport, &event);
    };
    using S = QEventPoint::State;
    const canvas::NoteViewport &viewport0 = controller->canvas().noteViewport();
    // The offset and zoom are copied here, because viewport0 is a reference and shows the new
    // values as soon as the fingers move.
    const QPointF offset = viewport0.contentOffset();
    const double zoom = viewport0.zoomScale();
    send(QEvent::TouchBegin, {{{300, 300}, S::Pressed}, {{400, 300}, S::Pressed}});
    send(QEvent::TouchUpdate, {{{300, 250}, S::Updated}, {{400, 250}, S::Updated}});
    // The fingers go up by 50 and the note goes with them, which means the offset grows by 50.
    EXPECT_NEAR(controller->canvas().noteViewport().contentOffset().y(), offset.y() + 50, 0.5)
        << "the note follows two fingers up";
    send(QEvent::TouchUpdate, {{{250, 250}, S::Updated}, {{450, 250}, S::Updated}});
    // The distance grows from 100 to 200 round the same middle, (350, 250), so the zoom doubles,
    // unless the view's maximum lies lower.
    EXPECT_NEAR(controller->canvas().noteViewport().zoomScale(), std::min(zoom * 2, controller->maxZoomScale()), 0.01)
        << "fingers twice as far apart zoom in";
    send(QEvent::TouchEnd, {{{250, 250}, S::Released}, {{450, 250}, S::Released}});
    EXPECT_EQ(controller->currentMode(), CASENAME::WAITING);

    // Worked out only now, since the pan and the pinch have moved the square in the view.
    const QPointF onSquare = controller->canvas().noteViewport().viewPointOf(QPointF(120, 100));
    send(QEvent::TouchBegin, {{onSquare, S::Pressed}});
    send(QEvent::TouchEnd, {{onSquare, S::Released}});
    EXPECT_EQ(controller->floatingView().selection(), QStringList{nameOf(square)}) << "a finger tap is a click";
}

TEST_F(EditorToolsTest, TouchpadAndTwoFingerRotationTurnTheSelectionNotTheView)
{
    QWidget *viewport = controller->canvas().viewport();
    const canvas::NoteViewport &view = controller->canvas().noteViewport();
    const double zoom = view.zoomScale();
    // An object never turned has no angle, which counts as 0; the waits below can therefore test
    // for a change from 0 or back to it.
    const auto angleOf = [](const std::shared_ptr<persistence::Annotation> &a) { return a->rotateAngle().value_or(0); };

    // A touchpad: begin, rotation steps in counter-clockwise degrees, end.
    controller->floatingView().setSelection({nameOf(square)});
    const QPointF at = view.viewPointOf(QPointF(120, 100));
    QPointingDevice pad(QStringLiteral("editor-test-touchpad"), 4713, QInputDevice::DeviceType::TouchPad,
                        QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 2, 0);
    const auto gesture = [&](Qt::NativeGestureType type, double value) {
        const QPointF global = viewport->mapToGlobal(at);
        QNativeGestureEvent event(type, &pad, 2, at, at, global, value, QPointF());
        return QCoreApplication::sendEvent(viewport, &event) && event.isAccepted();
    };
    gesture(Qt::BeginNativeGesture, 0);
    gesture(Qt::RotateNativeGesture, -20);
    // The steps add up to -44 counter-clockwise, which is 44 clockwise, and that is near enough to
    // 45 to snap.
    gesture(Qt::RotateNativeGesture, -24);
    // The value is the change in scale: 0.5 makes the selection 1.5 times as large, so the width
    // of 120 becomes the 180 checked below.
    gesture(Qt::ZoomNativeGesture, 0.5);
    EXPECT_DOUBLE_EQ(view.zoomScale(), zoom) << "with a selection the touchpad's pinch zooms the selection";
    // The end of the gesture comes before the wait, and turn and zoom are saved as one step. The
    // single Ctrl+Z below has to take back both, the angle to 0 and the width to 120.
    gesture(Qt::EndNativeGesture, 0);
    ASSERT_TRUE(test::spinUntil([&] { return angleOf(square) != 0; }));
    EXPECT_FLOAT_EQ(angleOf(square), 45) << "44° on one object snaps to 45°";
    EXPECT_NEAR(annotations::boundRect(*square).width(), 180, 1e-3);
    ASSERT_TRUE(test::spinUntil([&] { return controller->actions().canUndo(); }));
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(test::spinUntil([&] { return angleOf(square) == 0; })) << "the gesture is one undo step";
    EXPECT_NEAR(annotations::boundRect(*square).width(), 120, 1e-3);

    // A touch screen: two fingers on the selection turned by 30° clockwise, then lifted.
    QPointingDevice screen(QStringLiteral("editor-test-rotating-fingers"), 4714, QInputDevice::DeviceType::TouchScreen,
                           QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
    // Two fingers lie opposite each other, each 60 from the same middle. Turning the arm keeps the
    // middle and the distance of 120, so the gesture is pure rotation and must neither pan nor
    // zoom.
    const auto send = [&](QEvent::Type type, double degrees, QEventPoint::State state) {
        const double a = degrees * M_PI / 180;
        const QPointF arm = QPointF(std::cos(a), std::sin(a)) * 60;
        QList<QEventPoint> points;
        int id = 1;
        for (const QPointF &p : {at - arm, at + arm}) {
            const QPointF global = viewport->mapToGlobal(p);
            points.append(QEventPoint(id++, state, global, global));
        }
        QTouchEvent event(type, &screen, Qt::NoModifier, points);
        QCoreApplication::sendEvent(viewport, &event);
    };
    controller->floatingView().setSelection({nameOf(circle)});
    const QPointF offset = view.contentOffset();
    send(QEvent::TouchBegin, 0, QEventPoint::State::Pressed);
    send(QEvent::TouchUpdate, 15, QEventPoint::State::Updated);
    send(QEvent::TouchUpdate, 30, QEventPoint::State::Updated);
    send(QEvent::TouchEnd, 30, QEventPoint::State::Released);
    ASSERT_TRUE(test::spinUntil([&] { return angleOf(circle) != 0; }));
    // Unlike the 44 above, 30 is kept as it is.
    EXPECT_NEAR(angleOf(circle), 30, 1e-3);
    EXPECT_EQ(view.contentOffset(), offset) << "the view stays put";
    EXPECT_DOUBLE_EQ(view.zoomScale(), zoom);

    // Without a selection the touchpad's pinch zooms the view again.
    controller->floatingView().deselectAll();
    gesture(Qt::BeginNativeGesture, 0);
    gesture(Qt::ZoomNativeGesture, 0.25);
    gesture(Qt::EndNativeGesture, 0);
    EXPECT_GT(view.zoomScale(), zoom);
}
