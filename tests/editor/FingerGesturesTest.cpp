// A touch screen's fingers and the mouse's gestures on a PDF document in the editor: a tap or click that
// nothing takes opens the paste menu while something can be pasted, once no second tap of a row came; a
// long press (a finger or the mouse held still) selects the word under it or opens the paste menu on blank
// paper; one finger on the selection drags it and the note scrolls while it is held near the view's edge,
// one finger from a word selects text, and taps apart in time are not a double tap. A form's text field
// takes a tap and the keys; a tap beside it only stores the typing. While a stylus draws, a tap selects.

#include "overlay/OverlayStoreFixture.h"
#include "PopupMenuCatcher.h"
#include "platform/canvas/CanvasFixtures.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/MyCustomShape.h"
#include "annotations/layers/FormTextFieldItem.h"
#include "editor/EditorActions.h"
#include "editor/NoteEditorController.h"
#include "overlay/FloatingView.h"
#include "pdfview/IPDFView.h"
#include "pdfview/PageTextLayer.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"
#include "values/ColorStrings.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QStyleHints>
#include <QTimer>
#include <QTouchEvent>
#include <QWidget>

#include <functional>

using namespace editor;
namespace kinds = annotations::kinds;

class FingerGesturesTest : public OverlayStoreFixture {
public:
    void SetUp() override
    {
        OverlayStoreFixture::SetUp();
        persistence::NotePDFStorage storage(manager->factories());
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(canvasfixtures::makeTextPdf(2));
        ASSERT_TRUE(document.ok());
        ASSERT_TRUE(storage.savePDFDocument(*note, document.value(), 0, true).ok());
        // A square in the blank right margin of the first page, beside its lines of text.
        square = annotation(kinds::Square, kSquare);
        annotations::setCustomShape(*square, annotations::MyCustomShape::initWithShapeType(
                                                 annotations::ShapeType::kRectangle, kSquare));
        square->setColor(values::stringFromColor(QColor(200, 40, 40)));
        square->setLinewidth(3);
        save(false);
        window.resize(800, 600);
        controller = std::make_unique<NoteEditorController>(*manager, history.get(), &window);
        controller->widget()->resize(800, 600);
        window.show();
        ASSERT_TRUE(controller->openNote(note->objectID(), 0));
        ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() == 2; }));
        ASSERT_TRUE(test::spinUntil(
            [&] { return controller->floatingView().index().find(squareName()) != nullptr; }));
        ASSERT_TRUE(
            test::spinUntil([&] { return controller->pageText().selection().pageText(0) != nullptr; }));
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        controller.reset();
        OverlayStoreFixture::TearDown();
    }

    QString squareName() const { return square->recordName().value_or(QString()); }
    QPointF viewPoint(const QPointF &notePoint) const
    {
        return controller->canvas().noteViewport().viewPointOf(notePoint);
    }
    // The note point in the middle of a word of the first page.
    QPointF wordOnFirstPage(const QString &word, int occurrence)
    {
        const auto text = controller->pageText().selection().pageText(0);
        const QRectF box = text->boundingBox(text->find(word, Qt::CaseSensitive).at(size_t(occurrence)));
        const pdf::NoteLayout layout = controller->pdfView().layout();
        return layout.pageToNote(0).map(box.center() + pdf::cropOriginInPage(layout.geometry(0)));
    }
    // One finger at view points, at a touch time in milliseconds.
    void finger(QEvent::Type type, const QPointF &at, QEventPoint::State state)
    {
        QWidget *viewport = controller->canvas().viewport();
        const QPointF global = viewport->mapToGlobal(at);
        QTouchEvent event(type, &screen, Qt::NoModifier, {QEventPoint(1, state, global, global)});
        event.setTimestamp(touchTime);
        QCoreApplication::sendEvent(viewport, &event);
    }
    void tap(const QPointF &at)
    {
        finger(QEvent::TouchBegin, at, QEventPoint::State::Pressed);
        touchTime += 50;
        finger(QEvent::TouchEnd, at, QEventPoint::State::Released);
        touchTime += 50;
    }
    // A left mouse button event at a view point, at the touch clock's time.
    void mouse(QEvent::Type type, const QPointF &at)
    {
        QWidget *viewport = controller->canvas().viewport();
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
        event.setTimestamp(touchTime);
        QCoreApplication::sendEvent(viewport, &event);
    }
    void click(const QPointF &at)
    {
        mouse(QEvent::MouseButtonPress, at);
        touchTime += 40;
        mouse(QEvent::MouseButtonRelease, at);
        touchTime += 40;
    }
    static void copyPicture()
    {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QGuiApplication::clipboard()->setImage(picture);
    }
    // Holds one finger still until the long press has run, then lifts it.
    void longPress(const QPointF &at)
    {
        finger(QEvent::TouchBegin, at, QEventPoint::State::Pressed);
        QElapsedTimer held;
        held.start();
        test::spinUntil([&] { return held.elapsed() > 800; });
        touchTime += 800;
        finger(QEvent::TouchEnd, at, QEventPoint::State::Released);
        touchTime += 50;
    }
    // Lets queued work run for a moment (a menu that would open does so within it).
    static void pause(int ms = 150)
    {
        QElapsedTimer waited;
        waited.start();
        test::spinUntil([&] { return waited.elapsed() > ms; });
    }

    static constexpr QRectF kSquare{450, 150, 100, 80};
    QPointingDevice screen{QStringLiteral("editor-test-finger-gestures"),
                           4720,
                           QInputDevice::DeviceType::TouchScreen,
                           QPointingDevice::PointerType::Finger,
                           QInputDevice::Capability::Position,
                           10,
                           0};
    quint64 touchTime = 100000;
    QWidget window;
    std::unique_ptr<NoteEditorController> controller;
    std::shared_ptr<persistence::Annotation> square;
};

TEST_F(FingerGesturesTest, ATapThatNothingTakesOpensThePasteMenuOnlyWhileSomethingCanBePasted)
{
    PopupMenuCatcher menus;
    const QPointF blank = viewPoint(QPointF(500, 400));
    ASSERT_EQ(controller->currentMode(), CASENAME::WAITING);
    tap(blank);
    pause();
    EXPECT_EQ(menus.opened, 0) << "nothing on the clipboard: no menu";

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QGuiApplication::clipboard()->setImage(picture);
    tap(viewPoint(QPointF(560, 500)));  // far from the first tap: not the second of a row
    ASSERT_TRUE(test::spinUntil([&] { return menus.opened == 1; })) << "a picture to paste: the paste menu";
    EXPECT_TRUE(menus.titles.contains(QStringLiteral("Paste Image")))
        << menus.titles.join(", ").toStdString();

    // A tap on the square selects it and opens nothing; the next tap on blank paper only ends the selection.
    tap(viewPoint(kSquare.center()));
    pause();
    EXPECT_EQ(controller->floatingView().selection(), QStringList{squareName()});
    tap(viewPoint(QPointF(480, 300)));
    pause();
    EXPECT_TRUE(controller->floatingView().selection().isEmpty());
    EXPECT_EQ(menus.opened, 1) << "a tap that ends a selection opens no menu";
}

TEST_F(FingerGesturesTest, ALongPressSelectsTheWordUnderItOrOpensThePasteMenuOnBlankPaper)
{
    PopupMenuCatcher menus;
    longPress(viewPoint(wordOnFirstPage(QStringLiteral("brown"), 2)));
    EXPECT_EQ(controller->pageText().selection().selectedText(), QStringLiteral("brown"));
    pause();
    EXPECT_FALSE(menus.titles.contains(QStringLiteral("Paste Image"))) << "a word was there: no paste menu";
    const int menusBefore = menus.opened;  // the selected word's own edit menu may have opened

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QGuiApplication::clipboard()->setImage(picture);
    longPress(viewPoint(QPointF(520, 450)));
    ASSERT_TRUE(test::spinUntil([&] { return menus.opened == menusBefore + 1; }));
    EXPECT_EQ(menus.titles, QStringList{QStringLiteral("Paste Image")});

    // The lasso tool's mode takes no long press: no word, no menu.
    QKeyEvent lasso(QEvent::KeyPress, Qt::Key_L, Qt::NoModifier);
    QCoreApplication::sendEvent(&controller->canvas(), &lasso);
    ASSERT_EQ(controller->currentMode(), CASENAME::CREATESELECTOR);
    longPress(viewPoint(wordOnFirstPage(QStringLiteral("lazy"), 4)));
    pause();
    EXPECT_FALSE(controller->pageText().hasSelection());
    EXPECT_EQ(menus.opened, menusBefore + 1);
}

// Two taps on one word half a second apart are two single taps: no word is selected. (The clicks made
// from taps carried no time, so any two at one place counted as a double click.)
TEST_F(FingerGesturesTest, TapsApartInTimeAreNotADoubleTap)
{
    const QPointF word = viewPoint(wordOnFirstPage(QStringLiteral("quick"), 3));
    tap(word);
    pause(450);
    touchTime += 450;
    tap(word);
    pause();
    EXPECT_FALSE(controller->pageText().hasSelection());
    EXPECT_EQ(controller->currentMode(), CASENAME::WAITING);
}

TEST_F(FingerGesturesTest, OneFingerDragsTheSelectionAndHeldNearTheBottomEdgeScrollsTheNote)
{
    canvas::NoteCanvasView &view = controller->canvas();
    controller->floatingView().setSelection({squareName()});
    const int rows = historyRows();
    const double offsetBefore = view.noteViewport().contentOffset().y();

    // A finger on blank paper still pans the note.
    const QPointF blank = viewPoint(QPointF(520, 300));
    finger(QEvent::TouchBegin, blank, QEventPoint::State::Pressed);
    finger(QEvent::TouchUpdate, blank - QPointF(0, 15), QEventPoint::State::Updated);
    finger(QEvent::TouchUpdate, blank - QPointF(0, 30), QEventPoint::State::Updated);
    finger(QEvent::TouchEnd, blank - QPointF(0, 30), QEventPoint::State::Released);
    EXPECT_GT(view.noteViewport().contentOffset().y(), offsetBefore + 10) << "the note followed the finger";
    const double offsetPanned = view.noteViewport().contentOffset().y();
    ASSERT_EQ(controller->floatingView().selection(), QStringList{squareName()});

    // A finger on the square drags it; held a few pixels above the bottom edge, the note scrolls.
    const QPointF onSquare = viewPoint(kSquare.center());
    const QPointF nearBottom(onSquare.x(), view.noteViewport().viewSize().height() - 5);
    finger(QEvent::TouchBegin, onSquare, QEventPoint::State::Pressed);
    for (int step = 1; step <= 4; ++step)
        finger(QEvent::TouchUpdate, onSquare + (nearBottom - onSquare) * step / 4.0,
               QEventPoint::State::Updated);
    ASSERT_TRUE(test::spinUntil([&] { return view.noteViewport().contentOffset().y() >= offsetPanned + 60; }))
        << "the note scrolls 20 pixels every 0.1 s while the finger is held in the bottom band";
    finger(QEvent::TouchEnd, nearBottom, QEventPoint::State::Released);
    const double offsetAtRelease = view.noteViewport().contentOffset().y();
    const QPointF fingerNote = view.noteViewport().notePointAt(nearBottom);
    ASSERT_TRUE(test::spinUntil([&] {
        const auto *r = controller->floatingView().index().find(squareName());
        return r && std::abs(r->bounds.center().y() - fingerNote.y()) < 2;
    })) << "the square follows the finger to the note point under it";
    settle();
    EXPECT_EQ(view.noteViewport().contentOffset().y(), offsetAtRelease)
        << "no scrolling after the finger lifts";
    EXPECT_EQ(historyRows(), rows + 1) << "the whole drag is one undo step";
}

// While waiting, a tap on a text field is the field's: it takes the keys (letters that choose tools
// elsewhere too) and no paste menu opens. A tap beside it while it is typed in only stores the typing:
// no paste menu, no selection. A field partly out of view that takes the keys is scrolled into view.
// Choosing a tool stores the typing too.
TEST_F(FingerGesturesTest, ATextFieldTakesATapAndTheKeysAndATapBesideItOnlyStoresTheTyping)
{
    // A field takes the keyboard only in the active window (an X server without a window manager may never
    // activate it; the offscreen platform does at once).
    window.activateWindow();
    if (!test::spinUntil([&] { return window.isActiveWindow(); }, 2000))
        GTEST_SKIP() << "the window never became active";
    const QRectF frame(440, 250, 130, 24);
    auto field = annotation(kinds::Widget, frame);
    field->setWidgetFieldType(kinds::WidgetText);
    field->setWidgetStringValue(QStringLiteral("Ada"));
    field->setLinewidth(1);
    save(false);
    const QString fieldName = field->recordName().value_or(QString());
    ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().index().find(fieldName) != nullptr; }));
    pause(300);
    auto typed = [&]() -> annotations::FormTextFieldItem * {
        auto *item = dynamic_cast<annotations::FormTextFieldItem *>(controller->canvas().scene()->focusItem());
        return item && item->isEditing() ? item : nullptr;
    };
    auto stored = [&] {
        main()->refreshObject(field, false);
        return field->widgetStringValue().value_or(QString());
    };
    auto type = [&](const QString &text) {
        for (const QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&controller->canvas(), &key);
        }
    };
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QGuiApplication::clipboard()->setImage(picture);
    PopupMenuCatcher menus;

    tap(viewPoint(frame.center()));
    pause();
    ASSERT_NE(typed(), nullptr) << "the tap put the caret in the field";
    EXPECT_EQ(menus.opened, 0) << "a field took the tap: no paste menu";
    type(QStringLiteral(" pel"));
    EXPECT_EQ(controller->currentMode(), CASENAME::WAITING) << "the letters chose no tool";
    EXPECT_EQ(typed()->shownText(), QStringLiteral("Ada pel"));

    tap(viewPoint(QPointF(500, 420)));
    pause();
    EXPECT_EQ(typed(), nullptr);
    EXPECT_EQ(menus.opened, 0) << "the tap beside the field only ended its typing";
    EXPECT_TRUE(controller->floatingView().selection().isEmpty());
    ASSERT_TRUE(test::spinUntil([&] { return stored() == QStringLiteral("Ada pel"); })) << stored().toStdString();

    // The field half above the view's top: a tap on its lower half brings all of it into view.
    canvas::NoteCanvasView &view = controller->canvas();
    view.setContentOffset(view.noteViewport().contentOffset() + QPointF(0, viewPoint(frame.center()).y()));
    ASSERT_LT(viewPoint(frame.topLeft()).y(), 0);
    touchTime += 1000;
    tap(viewPoint(QPointF(frame.center().x(), frame.bottom() - 4)));
    pause();
    ASSERT_NE(typed(), nullptr);
    EXPECT_GE(viewPoint(frame.topLeft()).y(), 0) << "the field typed in was scrolled into view";
    type(QStringLiteral("!"));
    controller->actions().chooseTool(toolbars::AnnotationTool::Brush);
    EXPECT_EQ(typed(), nullptr) << "the brush's mode leaves form fields alone";
    ASSERT_TRUE(test::spinUntil([&] { return stored() == QStringLiteral("Ada pel!"); })) << stored().toStdString();
}

// While a stylus draws, a finger neither draws nor clicks, but its tap selects what lies there, and a tap
// on blank paper deselects; the drawing mode stays.
TEST_F(FingerGesturesTest, AFingerTapWhileAStylusDrawsSelectsAndDeselects)
{
    controller->actions().setShouldDrawWithPencil(true);
    controller->actions().chooseTool(toolbars::AnnotationTool::Brush);
    ASSERT_EQ(controller->currentMode(), CASENAME::DRAWING_PENCILEXIST);
    const int records = int(notesAnnotations().size());

    tap(viewPoint(kSquare.center()));
    pause();
    EXPECT_EQ(controller->floatingView().selection(), QStringList{squareName()});
    touchTime += 1000;
    tap(viewPoint(QPointF(500, 400)));
    pause();
    EXPECT_TRUE(controller->floatingView().selection().isEmpty());
    EXPECT_EQ(controller->currentMode(), CASENAME::DRAWING_PENCILEXIST);
    EXPECT_EQ(int(notesAnnotations().size()), records) << "the finger drew nothing";
}

// A click is the mouse's tap: one that nothing takes opens the paste menu at it, but only once the time for
// a second click has passed without one, so the clicks of a double click never open it. A press that
// moved away, a click on an object and the click that only ends a selection open nothing either.
TEST_F(FingerGesturesTest, AClickThatNothingTakesOpensThePasteMenuOnceNoSecondClickFollows)
{
    copyPicture();
    PopupMenuCatcher menus;
    const QPointF blank = viewPoint(QPointF(500, 400));
    const QPointF square = viewPoint(kSquare.center());
    struct Case {
        const char *name;
        std::function<void()> input;
        bool pasteMenu;
    };
    const Case cases[] = {
        {"a single click on blank paper", [&] { click(blank); }, true},
        {"a single click on the page's words", [&] { click(viewPoint(wordOnFirstPage(QStringLiteral("fox"), 1))); },
         true},
        {"a double click",
         [&] {
             click(blank);
             mouse(QEvent::MouseButtonDblClick, blank);
             mouse(QEvent::MouseButtonRelease, blank);
         },
         false},
        {"a press dragged away before its release",
         [&] {
             mouse(QEvent::MouseButtonPress, blank);
             mouse(QEvent::MouseMove, blank + QPointF(30, 0));
             mouse(QEvent::MouseButtonRelease, blank + QPointF(30, 0));
         },
         false},
        {"a click on the square, then one on blank paper that only ends its selection",
         [&] {
             click(square);
             EXPECT_EQ(controller->floatingView().selection(), QStringList{squareName()});
             touchTime += 1000;
             click(blank);
             EXPECT_TRUE(controller->floatingView().selection().isEmpty());
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = menus.opened;
        touchTime += 1000;
        c.input();
        if (c.pasteMenu) {
            ASSERT_TRUE(test::spinUntil([&] { return menus.opened == before + 1; }));
            EXPECT_EQ(menus.titles, QStringList{QStringLiteral("Paste Image")});
        } else {
            pause(2 * QGuiApplication::styleHints()->mouseDoubleClickInterval());
            EXPECT_EQ(menus.opened, before);
        }
        EXPECT_EQ(controller->currentMode(), CASENAME::WAITING);
    }
}

// Two quick finger taps on blank paper are a double tap: the first tap's paste menu never opens.
TEST_F(FingerGesturesTest, ADoubleTapOnBlankPaperOpensNoPasteMenu)
{
    copyPicture();
    PopupMenuCatcher menus;
    const QPointF blank = viewPoint(QPointF(500, 400));
    tap(blank);
    tap(blank);
    pause(2 * QGuiApplication::styleHints()->mouseDoubleClickInterval());
    EXPECT_EQ(menus.opened, 0);
}

// The mouse held still on blank paper is a long press: the paste menu opens while the button is down, and
// the release after it does nothing more. Moved away at once it is no long press; held on an object it
// stays the start of the object's drag.
TEST_F(FingerGesturesTest, TheMouseHeldStillOnBlankPaperOpensThePasteMenuAndItsReleaseNothingMore)
{
    copyPicture();
    PopupMenuCatcher menus;
    const QPointF blank = viewPoint(QPointF(520, 450));
    mouse(QEvent::MouseButtonPress, blank);
    ASSERT_TRUE(test::spinUntil([&] { return menus.opened == 1; })) << "the paste menu while the button is down";
    EXPECT_EQ(menus.titles, QStringList{QStringLiteral("Paste Image")});
    touchTime += 800;
    mouse(QEvent::MouseButtonRelease, blank);
    pause(2 * QGuiApplication::styleHints()->mouseDoubleClickInterval());
    EXPECT_EQ(menus.opened, 1) << "the release is no tap of its own";

    touchTime += 1000;
    mouse(QEvent::MouseButtonPress, blank);
    mouse(QEvent::MouseMove, blank + QPointF(0, 30));
    pause(900);
    mouse(QEvent::MouseButtonRelease, blank + QPointF(0, 30));
    EXPECT_EQ(menus.opened, 1) << "a press that moved is no long press";

    touchTime += 1000;
    const QPointF square = viewPoint(kSquare.center());
    mouse(QEvent::MouseButtonPress, square);
    pause(900);
    EXPECT_EQ(menus.opened, 1) << "a press held on an object is the start of its drag";
    for (int step = 1; step <= 3; ++step)
        mouse(QEvent::MouseMove, square + QPointF(0, 10 * step));
    mouse(QEvent::MouseButtonRelease, square + QPointF(0, 30));
    ASSERT_TRUE(test::spinUntil([&] {
        const auto *r = controller->floatingView().index().find(squareName());
        return r && r->bounds.top() > kSquare.top() + 10;
    })) << "the square was dragged down";
}

// On a PDF document while waiting, one finger dragged from a word selects text and the note stays where it
// is; from blank paper the same drag pans the note.
TEST_F(FingerGesturesTest, OneFingerDraggedFromAWordSelectsTextWhereOnBlankPaperItPans)
{
    canvas::NoteCanvasView &view = controller->canvas();
    const auto drag = [&](const QPointF &from, const QPointF &to) {
        finger(QEvent::TouchBegin, from, QEventPoint::State::Pressed);
        for (int step = 1; step <= 4; ++step)
            finger(QEvent::TouchUpdate, from + (to - from) * step / 4.0, QEventPoint::State::Updated);
        finger(QEvent::TouchEnd, to, QEventPoint::State::Released);
        touchTime += 1000;
    };
    const double offsetBefore = view.noteViewport().contentOffset().y();
    const QPointF blank = viewPoint(QPointF(520, 300));
    drag(blank, blank - QPointF(0, 40));
    EXPECT_GT(view.noteViewport().contentOffset().y(), offsetBefore + 10) << "the note followed the finger";
    EXPECT_FALSE(controller->pageText().hasSelection());

    const double offsetPanned = view.noteViewport().contentOffset().y();
    const QPointF from = viewPoint(wordOnFirstPage(QStringLiteral("quick"), 1));
    const QPointF to = viewPoint(wordOnFirstPage(QStringLiteral("fox"), 1));
    drag(from, to);
    EXPECT_EQ(view.noteViewport().contentOffset().y(), offsetPanned) << "the note did not scroll";
    const QString selected = controller->pageText().selection().selectedText();
    // From the middle of one word to the middle of the other.
    EXPECT_TRUE(selected.startsWith(QStringLiteral("ick brown f"))) << selected.toStdString();
    EXPECT_EQ(controller->currentMode(), CASENAME::PDFTEXTSELECTED);
}
