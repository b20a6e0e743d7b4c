// The PDF-edit mode in a real window on an X server, driven by xdotool's synthetic mouse and keys: the
// toolbar's Edit tool, a click on a paragraph, new words typed, Done; a click on the image, a drag, Done.
// Screenshots in both themes. Needs an X server and xdotool (run under xvfb-run with QT_QPA_PLATFORM=xcb);
// skips itself otherwise.

#include "EngineFixtures.h"
#include "MenuAccess.h"
#include "PageReading.h"
#include "Screenshot.h"
#include "WaitHelpers.h"
#include "XSession.h"
#include "editor/ModeMachine.h"
#include "editor/NoteEditorController.h"
#include "overlay/OverlayStoreFixture.h"
#include "pdfcontent/editing/PdfContentEditor.h"
#include "pdfview/IPDFView.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"
#include "textstyles/FontEditViewController.h"

#include <algorithm>

#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

using namespace pdfcontent;
using editingtest::pageText;

namespace {

// Runs xdotool to its end, then turns the event loop for settleMs, because the synthetic events
// come back through the X server and reach the widgets only while Qt handles events. The ASSERT
// inside returns from this helper alone; the calling test goes on with its failure recorded.
void xdo(const QStringList &arguments, int settleMs = 200)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(10000)) << arguments.join(' ').toStdString();
    test::spinFor(std::chrono::milliseconds(settleMs));
}


}  // namespace

// Shows a NoteEditorController with a PdfContentEditor in a top-level window over a stored
// one-page note. The helpers turn page positions into screen positions for xdotool, and since the
// input arrives asynchronously, the tests wait with spinUntil for its effect before they look at
// the editor.
class PdfEditRealWindowTest : public OverlayStoreFixture {
protected:
    void SetUp() override
    {
        // Skipping comes before the store is set up. TearDown runs even for a skipped test, which
        // is why it asks for manager before it calls the base class.
        if (const QString unavailable = testsupport::xSessionUnavailableReason(); !unavailable.isEmpty())
            GTEST_SKIP() << unavailable.toStdString();
        OverlayStoreFixture::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function only, so the failure
        // has to be asked for here before note and manager are used.
        if (HasFatalFailure())
            return;
        persistence::NotePDFStorage storage(manager->factories());
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(enginefixtures::editFixture());
        ASSERT_TRUE(document.ok());
        ASSERT_TRUE(storage.savePDFDocument(*note, document.value(), 0, true).ok());
        save(false);
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        controller = std::make_unique<editor::NoteEditorController>(*manager, history.get(), window.get());
        layout->addWidget(controller->widget());
        contentEditor = new PdfContentEditor(*controller, *manager);
        // Counts the stores reported by the editor; the tests wait for this number to rise instead
        // of guessing how long a store takes.
        contentEditor->setStored([this](const QString &) { ++stores; });
        window->resize(900, 800);
        window->move(30, 30);
        window->show();
        window->activateWindow();
        // The window has to be on the screen before its positions mean anything to xdotool.
        ASSERT_TRUE(test::spinUntil([&] { return window->windowHandle()->isExposed(); }));
        ASSERT_TRUE(controller->openNote(note->objectID(), 0));
        // The page layout is filled in some time after openNote returns, and globalOf maps through
        // page 0 of it.
        ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() == 1; }));
        test::spinFor(500);
        // xdotool's keys go to whichever window has the X focus; --sync holds the command until
        // this one is the active window.
        xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    }
    void TearDown() override
    {
        // The controller goes before the window. Its widget became a child of the window through
        // the layout, so destroying the window first would delete that widget while the controller
        // still exists.
        controller.reset();
        window.reset();
        if (manager)
            OverlayStoreFixture::TearDown();
    }
    // Takes a point in the page's user space, with y running upwards, through the note and the
    // viewport to a whole screen pixel. The result holds for the present zoom and scroll only, so
    // it is worked out again after anything that may have moved the view.
    QPoint globalOf(const QPointF &userPoint) const
    {
        canvas::NoteCanvasView &view = controller->canvas();
        const QPointF note = controller->pdfView().layout().userSpaceToNote(0).map(userPoint);
        return view.viewport()->mapToGlobal(view.noteViewport().viewPointOf(note).toPoint());
    }
    void moveTo(const QPoint &at, int settleMs = 40)
    {
        xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}, settleMs);
    }
    // xdotool's click presses wherever the pointer stands, so the pointer is moved first.
    void clickAt(const QPoint &at)
    {
        moveTo(at);
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    }
    // Finds a button of the action bar by its object name, "pdfEdit-" and the title, and clicks it
    // through the X server like a user, not through QToolButton::click.
    void clickButton(const QString &title)
    {
        QToolButton *button = contentEditor->actionBar()->findChild<QToolButton *>(QStringLiteral("pdfEdit-") + title);
        ASSERT_NE(button, nullptr) << title.toStdString();
        clickAt(button->mapToGlobal(button->rect().center()));
    }
    void screenshot(const QString &name)
    {
        testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
            test::spinFor(300);
            // Takes the window's rectangle out of the screen rather than rendering the widget, so
            // a menu or another window lying over it is in the picture too.
            const QImage shot = window->screen()->grabWindow(0, window->geometry().x(), window->geometry().y(),
                                                             window->width(), window->height()).toImage();
            EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("pdfedit-window-%1-%2").arg(name, theme)).isEmpty());
        });
    }
    // Reads page 0 back through a new NotePDFStorage, so the tests judge what was stored and not
    // what the editor shows. A document that cannot be loaded gives an empty array.
    QByteArray storedPage()
    {
        persistence::NotePDFStorage storage(manager->factories());
        pdf::Result<pdf::Document> document = storage.pdfDocument(*note);
        return document ? document.value().singlePageBytes(0).value() : QByteArray();
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<editor::NoteEditorController> controller;
    PdfContentEditor *contentEditor = nullptr;
    int stores = 0;
};

TEST_F(PdfEditRealWindowTest, EditModeAParagraphTypedInAndAnImageDragged)
{
    controller->actions().chooseTool(toolbars::AnnotationTool::EditText);
    clickAt(globalOf(QPointF(90, 703)));
    // The click has to travel through the X server, so the open session is waited for and not
    // expected at once.
    ASSERT_TRUE(test::spinUntil([&] { return contentEditor->session().isTextOpen(); }));
    QTextEdit *edit = contentEditor->textEditor();
    ASSERT_NE(edit, nullptr);
    // The keys that follow go to the widget with the focus, so the words are clicked first. Ctrl+A
    // then selects the old text and the typing replaces it.
    clickAt(edit->mapToGlobal(edit->rect().center()));
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("Typed in a real window")}, 500);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Typed in a real window"));
    // Typing brings the accessory bar under the words; "Edit Font " shows the font editor in the
    // keyboard's place, "Keyboard" takes it away, and the typing goes on where it was.
    ParagraphAccessoryBar *bar = contentEditor->accessoryBar();
    ASSERT_TRUE(bar && bar->isVisible());
    EXPECT_FALSE(contentEditor->actionBar()->isVisible());
    clickAt(bar->fontItem()->mapToGlobal(bar->fontItem()->rect().center()));
    ASSERT_TRUE(test::spinUntil([&] { return contentEditor->inputView() && contentEditor->inputView()->isVisible(); }));
    EXPECT_EQ(bar->fontItem()->text(), QStringLiteral("Keyboard"));
    screenshot(QStringLiteral("paragraph-font-in-keyboards-place"));
    clickAt(bar->fontItem()->mapToGlobal(bar->fontItem()->rect().center()));
    ASSERT_TRUE(test::spinUntil([&] { return contentEditor->inputView() == nullptr; }));
    EXPECT_EQ(bar->fontItem()->text(), QStringLiteral("Edit Font "));
    // The exclamation mark has to land at the end of the typed words, which shows that the caret
    // and the focus outlasted the visit to the font editor.
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("!")}, 400);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Typed in a real window!"));
    screenshot(QStringLiteral("paragraph"));
    clickAt(bar->doneItem()->mapToGlobal(bar->doneItem()->rect().center()));
    ASSERT_TRUE(test::spinUntil([&] { return stores == 1; }, 8000));
    settle();
    ASSERT_TRUE(test::spinUntil([&] { return pageText(storedPage()).contains(QLatin1String("Typed in a real window!")); }));
    // "brave" belonged to the old paragraph. Its absence shows that the old words were taken out
    // of the page and not merely painted over.
    EXPECT_FALSE(pageText(storedPage()).contains(QLatin1String("brave")));

    // The middle of the image, which covers 300 to 500 across and 300 to 400 up in user space. It
    // is mapped only now, after the first edit has closed.
    const QPoint image = globalOf(QPointF(400, 350));
    clickAt(image);
    ASSERT_TRUE(test::spinUntil([&] { return contentEditor->session().isImageOpen(); }));
    moveTo(image);
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")}, 80);
    // Eight moves of 15 px left and 10 px down end 120 px to the left of the start and 80 px below
    // it.
    for (int step = 1; step <= 8; ++step)
        moveTo(image + QPoint(-15 * step, 10 * step));
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")}, 400);
    EXPECT_TRUE(contentEditor->session().state().boundChanged);
    // The image's old place is veiled to its very edge: the page's drawing of it blends into the pixel
    // rows and columns round its bound, and none of them may show the image's own colour. The image was
    // dragged down and to the left, so the old place's right edge and the right ends of its top and
    // bottom edges are clear of it.
    {
        canvas::NoteCanvasView &view = controller->canvas();
        // The bound is in note points; both corners are mapped to the screen, where the pixels are
        // read.
        const QRectF old = contentEditor->session().state().originalBound;
        const auto global = [&](const QPointF &note) { return view.viewport()->mapToGlobal(view.noteViewport().viewPointOf(note)); };
        const QRectF shown(global(old.topLeft()), global(old.bottomRight()));
        test::spinFor(300);
        // With the whole screen grabbed, a global position serves directly as a pixel position in
        // the shot.
        const QImage shot = window->screen()->grabWindow(0).toImage();
        const auto expectVeiled = [&](int x, int y) {
            const QColor pixel = shot.pixelColor(x, y);
            // The smallest channel decides: a strong colour has at least one low channel, pure red
            // for instance has a smallest of 0, while a pale veil keeps all three high.
            EXPECT_GT(std::min({pixel.red(), pixel.green(), pixel.blue()}), 180)
                << "an unveiled pixel of the old image at " << x << "," << y;
        };
        const int right = qRound(shown.right()), top = qRound(shown.top()), bottom = qRound(shown.bottom());
        // Two pixels to either side of the rounded edge take in the blended rows and columns as
        // well as the rounding itself.
        for (int d = -2; d <= 2; ++d) {
            // The columns lie 10 to 30 px in from the old right edge. The image has moved about
            // 120 px to the left, so its new place does not reach them.
            for (int x = right - 30; x <= right - 10; ++x) {
                expectVeiled(x, top + d);
                expectVeiled(x, bottom + d);
            }
            for (int y = top + 10; y <= top + 30; ++y)
                expectVeiled(right + d, y);
        }
    }
    screenshot(QStringLiteral("image"));
    clickButton(QStringLiteral("Done"));
    ASSERT_TRUE(test::spinUntil([&] { return stores == 2; }, 8000));
}

TEST_F(PdfEditRealWindowTest, TheParagraphMenusStyleMakesTheWordsLargerAndRedOnThePage)
{
    controller->actions().chooseTool(toolbars::AnnotationTool::EditText);
    clickAt(globalOf(QPointF(90, 703)));
    ASSERT_TRUE(test::spinUntil([&] { return contentEditor->session().isTextOpen(); }));
    components::XevMenuController &menu = components::XevMenuController::shared();
    // The menu is one shared controller for the whole program; it comes up after the paragraph has
    // opened, so it is waited for.
    ASSERT_TRUE(test::spinUntil([&] { return menu.isVisible(); }));
    EXPECT_EQ(components::XevMenuControllerTestAccess::titles(menu),
              (QStringList{QStringLiteral("Edit Text"), QStringLiteral("Style"), QStringLiteral("Delete")}));
    screenshot(QStringLiteral("paragraph-menu"));
    clickAt(components::XevMenuControllerTestAccess::globalCenter(menu, QStringLiteral("Style")));
    ASSERT_TRUE(test::spinUntil([&] { return contentEditor->styleEditor() && contentEditor->styleEditor()->isVisible(); }));
    textstyles::FontEditViewController *fontEditor = contentEditor->styleEditor();
    // The paragraph starts at 12 points and a click adds one, so four lead to 16.
    for (int step = 0; step < 4; ++step)
        clickAt(fontEditor->btnBigger()->mapToGlobal(fontEditor->btnBigger()->rect().center()));
    EXPECT_DOUBLE_EQ(fontEditor->state().selectedFontSize(), 16);
    // The colour row: the picker's cell, then the fixed colours; the second is a red.
    QListWidget *colors = fontEditor->colorCollectionView();
    ASSERT_GT(colors->count(), 2);
    clickAt(colors->viewport()->mapToGlobal(colors->visualItemRect(colors->item(2)).center()));
    // Cell 0 of the row is the picker, so cell 2 of the list is entry 1 of the fixed colours.
    const QColor red = textstyles::FontEditState::fixedColors().at(1);
    EXPECT_TRUE(textstyles::FontEditState::isSimilarColor(fontEditor->state().selectedColor(), red));
    EXPECT_EQ(contentEditor->textEditor()->palette().color(QPalette::Text), red);
    screenshot(QStringLiteral("paragraph-style"));
    // Two different buttons: the font editor's own Done comes first, then the action bar's Done,
    // which ends the edit and leads to the store.
    clickAt(fontEditor->btnDone()->mapToGlobal(fontEditor->btnDone()->rect().center()));
    clickButton(QStringLiteral("Done"));
    ASSERT_TRUE(test::spinUntil([&] { return stores == 1; }, 8000));
    settle();
    const QByteArray stored = storedPage();
    // The size is read from the stored page's text, so the style has to have reached the PDF and
    // not just the editor.
    EXPECT_NEAR(editingtest::wordFontSize(stored, QStringLiteral("Hello")), 16, 0.5);
    EXPECT_TRUE(pageText(stored).contains(QLatin1String("Hello brave world")));
    screenshot(QStringLiteral("paragraph-styled-stored"));
}
