// The editing screens and their session: a paragraph taken from the page's text, its words changed in
// the editor laid over it and stored with one undo step; an image moved, replaced and deleted.

#include "EngineFixtures.h"
#include "MenuAccess.h"
#include "PageReading.h"
#include "Screenshot.h"
#include "WaitHelpers.h"
#include "editor/ModeMachine.h"
#include "editor/NoteEditorController.h"
#include "overlay/OverlayStoreFixture.h"
#include "pdfcontent/editing/PDFEditSession.h"
#include "pdfcontent/editing/ParagraphAtPoint.h"
#include "pdfcontent/editing/PdfContentEditor.h"
#include "pdfview/IPDFView.h"
#include "pdfview/PageTextLayer.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/pdf/PageRenderer.h"
#include "textstyles/FontEditViewController.h"
#include "toolbars/toolbar/PictureSources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>


using namespace pdfcontent;
using editingtest::pageText;
using MenuAccess = components::XevMenuControllerTestAccess;

namespace {


// Pixels of image inside rect that are near color.
int pixelsNear(const QImage &image, const QRect &rect, const QColor &color)
{
    // Counts a pixel when every channel is less than 60 away from the wanted one, so that softened
    // glyph edges count too. Against (220, 0, 0), a pixel (200, 50, 50) counts, while (255, 80,
    // 80) does not, its green being 80 away. The rectangle has to lie inside the image, as
    // pixelColor is asked for each of its positions.
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += std::abs(pixel.red() - color.red()) < 60 && std::abs(pixel.green() - color.green()) < 60
                     && std::abs(pixel.blue() - color.blue()) < 60;
        }
    return count;
}

// Draws the first page at scale 1, one pixel to a point, so user space (x, y) on the 792 high page
// is found at pixel (x, 792 - y). The fixed format matters where two renderings are compared, as
// QImage holds images of different formats to be unequal. A page that cannot be opened or drawn
// gives a null image.
QImage render(const QByteArray &pdf)
{
    pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(pdf);
    if (!renderer.ok())
        return {};
    pdf::Result<QImage> image = renderer.value().render(0, 1);
    return image.ok() ? image.value().convertToFormat(QImage::Format_RGB32) : QImage();
}

}  // namespace

TEST(ParagraphAlignment, FollowsTheLinesEdges)
{
    const QRectF box(0, 0, 100, 30);
    // The indent is how far the first line starts in from the box's left edge.
    struct Case { QList<QRectF> lines; double indent; ParagraphAlignment expected; };
    // Lines that share the left edge but end at different places are Left, and those that share
    // the right edge are Right. Equal margins on both sides, 20 and 20 for a line from 20 to 80 in
    // a box of 100, are Centred. Lines that fill the box are Justified, and in the last case the
    // first line starts at 20 but still counts as full, because the indent of 20 accounts for the
    // gap.
    const Case cases[] = {
        {{QRectF(0, 0, 60, 10)}, 0, ParagraphAlignment::Left},
        {{QRectF(0, 0, 100, 10), QRectF(0, 10, 100, 10)}, 0, ParagraphAlignment::Justified},
        {{QRectF(0, 0, 100, 10), QRectF(0, 10, 60, 10), QRectF(0, 20, 50, 10)}, 0, ParagraphAlignment::Left},
        {{QRectF(40, 0, 60, 10), QRectF(30, 10, 70, 10), QRectF(0, 20, 100, 10)}, 0, ParagraphAlignment::Right},
        {{QRectF(20, 0, 60, 10), QRectF(0, 10, 100, 10)}, 0, ParagraphAlignment::Centred},
        {{QRectF(20, 0, 80, 10), QRectF(0, 10, 100, 10)}, 20, ParagraphAlignment::Justified},
    };
    for (const Case &c : cases)
        EXPECT_EQ(paragraphAlignment(c.lines, box, c.indent), c.expected);
}

TEST(ParagraphAtPoint, TakesTheSmallestParagraphUnderThePoint)
{
    const QByteArray page = enginefixtures::editFixture();
    // Page space (72, 700) is (72, 92) on the page as shown.
    const std::optional<PageParagraph> paragraph = paragraphAtPoint(page, QPointF(90, 88));
    // The point asked for, (90, 88), is 4 points above the line at 92, inside the first line's
    // letters.
    ASSERT_TRUE(paragraph.has_value());
    // The two lines come back as one text, joined by a space where the line broke.
    EXPECT_EQ(paragraph->text, QStringLiteral("Hello brave world second line"));
    EXPECT_EQ(paragraph->lines.size(), 2);
    EXPECT_NEAR(paragraph->fontSize, 12, 0.5);
    EXPECT_FALSE(paragraphAtPoint(page, QPointF(500, 40)).has_value()) << "nothing there";
}

// Drives PDFEditSession directly on a document in memory, without a note, a window or a store. A
// test opens a paragraph or an image at a note point, changes it and finishes; the finished page
// comes back as bytes.
class PdfEditSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pdf::Result<pdf::Document> opened = pdf::Document::fromBytes(enginefixtures::editFixture());
        ASSERT_TRUE(opened.ok());
        document = std::make_unique<pdf::Document>(std::move(opened).value());
        // The layout is made from this very document, and the session takes the two together: a
        // note point means a place on the page only through the layout.
        layout = pdf::NoteLayout::of(*document);
    }
    std::unique_ptr<pdf::Document> document;
    pdf::NoteLayout layout;
    PDFEditSession session;
};

TEST_F(PdfEditSessionTest, AParagraphsWordsChangeAndAnUnchangedEditWritesNothing)
{
    const QPointF at = layout.userSpaceToNote(0).map(QPointF(90, 703));
    // Finding nothing under the point is not an error: the result is ok and the session stays
    // closed, so the same point can then be tried for a paragraph.
    ASSERT_TRUE(session.openImageAt(*document, layout, at).ok());
    EXPECT_FALSE(session.isOpen()) << "no image there";
    pdf::Result<bool> opened = session.openParagraphAt(*document, layout, at);
    ASSERT_TRUE(opened.ok()) << opened.error().message.toStdString();
    ASSERT_TRUE(opened.value());
    EXPECT_EQ(session.state().contents, QStringLiteral("Hello brave world second line"));
    // While the edit is open the session already holds the page without the paragraph's words, so
    // they do not show twice when an editor lies over them.
    EXPECT_FALSE(pageText(session.cutPage()).contains(QLatin1String("brave")));

    // Handing back the very words that were opened ends the session without a change. It is closed
    // after that, which is why the paragraph is opened again below.
    pdf::Result<FinishedEdit> unchanged = session.finishText(session.state().contents, layout);
    ASSERT_TRUE(unchanged.ok());
    EXPECT_FALSE(unchanged.value().changed);
    EXPECT_FALSE(session.isOpen());

    ASSERT_TRUE(session.openParagraphAt(*document, layout, at).value());
    pdf::Result<FinishedEdit> changed = session.finishText(QStringLiteral("Farewell kind world"), layout);
    ASSERT_TRUE(changed.ok());
    ASSERT_TRUE(changed.value().changed);
    const QString text = pageText(changed.value().page);
    EXPECT_TRUE(text.contains(QLatin1String("Farewell kind world"))) << text.toStdString();
    // The new words replace the whole paragraph; nothing of the old text may remain beside them.
    EXPECT_FALSE(text.contains(QLatin1String("Hello")));
}

TEST_F(PdfEditSessionTest, AnImageMovedByItsBoxDrawsTheSameAtItsNewPlace)
{
    const QPointF at = layout.userSpaceToNote(0).map(QPointF(400, 350));
    ASSERT_TRUE(session.openImageAt(*document, layout, at).value());
    // This is the picture's own size in pixels, not the 200 by 100 points it is drawn at.
    EXPECT_EQ(session.state().image.size(), QSize(64, 32));
    const QRectF from = session.state().bound;
    // Note points run downwards: the image's top at 400 in user space lies 792 - 400 = 392 below
    // the page's top.
    EXPECT_EQ(from, QRectF(300, 792 - 400, 200, 100));
    // The box goes to (100, 592). Moving by whole points keeps the pixel grid in step, so the two
    // renderings can be compared exactly.
    session.setBound(from.translated(-200, 200), 0);
    pdf::Result<FinishedEdit> moved = session.finishImage(layout);
    ASSERT_TRUE(moved.ok());
    const QImage before = render(document->singlePageBytes(0).value());
    const QImage after = render(moved.value().page);
    EXPECT_EQ(before.copy(from.toRect()), after.copy(from.translated(-200, 200).toRect()));

    // The image is found at its old place again: finishing gave back a new page and left the
    // document as it was.
    ASSERT_TRUE(session.openImageAt(*document, layout, at).value());
    QImage green(10, 10, QImage::Format_RGB32);
    green.fill(Qt::green);
    session.replaceImage(green);
    // The new box spans 492 to 592 downwards and the old one 392 to 492. The point checked, (400,
    // 542), is outside the old image, so green there takes both the replacement and the move.
    session.setBound(from.translated(0, 100), 0);
    pdf::Result<FinishedEdit> replaced = session.finishImage(layout);
    ASSERT_TRUE(replaced.ok()) << replaced.error().message.toStdString();
    EXPECT_EQ(render(replaced.value().page).pixelColor(from.translated(0, 100).center().toPoint()), QColor(Qt::green))
        << "replaced and moved in one edit";
}

// The editor over a stored note: the toolbar's Edit tool, a click on a paragraph, new words, Done; a click
// on the image, a drag, Done; each stored as one undo step that undo takes back.
class PdfContentEditorTest : public OverlayStoreFixture {
protected:
    void SetUp() override
    {
        OverlayStoreFixture::SetUp();
        // A failed ASSERT in the base class ends only the base class's SetUp, and without its
        // store the rest cannot run.
        if (HasFatalFailure())
            return;
        persistence::NotePDFStorage storage(manager->factories());
        // The untouched bytes are kept so that a test can draw the page as it was before any edit.
        original = enginefixtures::editFixture();
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(original);
        ASSERT_TRUE(document.ok());
        ASSERT_TRUE(storage.savePDFDocument(*note, document.value(), 0, true).ok());
        save(false);
        window.resize(900, 900);
        controller = std::make_unique<editor::NoteEditorController>(*manager, history.get(), &window);
        controller->widget()->resize(900, 900);
        // Undo finishes after the command has returned; this count is how undo() learns that it
        // has.
        controller->setHistoryStepFinished([this] { ++historySteps; });
        contentEditor = new PdfContentEditor(*controller, *manager);
        // The message is kept so that a test can require it to be empty and print it when it is
        // not.
        contentEditor->setStored([this](const QString &message) {
            storedMessage = message;
            ++stores;
        });
        // Alerts go into a list, where a test can read their wording and require that there were
        // none.
        contentEditor->setAlert([this](const QString &message) { alerts.append(message); });
        window.show();
        // A widget has the focus only inside the active window, and several tests ask the text
        // editor whether it has it.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(controller->openNote(note->objectID(), 0));
        // The click positions are worked out from the page layout, which is not ready as soon as
        // openNote returns.
        ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() == 1; }));
    }
    void TearDown() override
    {
        // The controller was built on the manager and the history, so it has to go before the base
        // class takes them down.
        controller.reset();
        OverlayStoreFixture::TearDown();
    }

    // Gives a position within the canvas viewport, not on the screen, for the zoom and scroll of
    // the moment. Work it out anew after the view may have changed.
    QPointF viewPoint(const QPointF &userPoint) const
    {
        const QPointF note = controller->pdfView().layout().userSpaceToNote(0).map(userPoint);
        return controller->canvas().noteViewport().viewPointOf(note);
    }
    // Sends the event straight to the canvas viewport. sendEvent returns once the event is
    // handled, so what it did can be checked on the next line without waiting. The buttons are
    // those held after the event: the left one for a press and a drag, none for a release.
    void mouse(QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons)
    {
        QWidget *viewport = controller->canvas().viewport();
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    }
    void click(const QPointF &at)
    {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    // Gives null both when there is no action bar and when the bar has no such button; look a
    // button up again for each use, since the bar belongs to the open edit.
    QToolButton *barButton(const QString &title) const
    {
        return contentEditor->actionBar() ? contentEditor->actionBar()->findChild<QToolButton *>(QStringLiteral("pdfEdit-") + title)
                                          : nullptr;
    }
    // Loads the document from the store again, so a test sees what was written and not the state
    // of the open editor. An empty array stands for a document that did not load.
    QByteArray storedPage()
    {
        persistence::NotePDFStorage storage(manager->factories());
        pdf::Result<pdf::Document> document = storage.pdfDocument(*note);
        return document ? document.value().singlePageBytes(0).value() : QByteArray();
    }
    // The count is the total since SetUp, not the number of further stores: after one edit, a
    // second one has to be waited for with 2.
    void waitForStore(int count)
    {
        ASSERT_TRUE(test::spinUntil([&] { return stores >= count; }));
        settle();
    }
    void undo()
    {
        // The count is taken before the command is given, so a step that finishes at once is not
        // missed.
        const int before = historySteps;
        ASSERT_TRUE(controller->perform(editor::EditorCommand::Undo));
        ASSERT_TRUE(test::spinUntil([&] { return historySteps > before; }));
        settle();
    }

    QWidget window;
    QByteArray original;
    std::unique_ptr<editor::NoteEditorController> controller;
    PdfContentEditor *contentEditor = nullptr;
    int historySteps = 0;
    int stores = 0;
    QString storedMessage;
    QStringList alerts;
};

TEST_F(PdfContentEditorTest, EditModeClickAParagraphTypeDoneAndUndo)
{
    // Drawn from the stored page rather than from the fixture, so that it went through the same
    // storing as the page it is compared with after the undo.
    const QImage before = render(storedPage());
    controller->actions().chooseTool(toolbars::AnnotationTool::EditText);
    // Choosing the tool only makes the editor ready for a click. The mode changes to PDFEITTEXTING
    // when a paragraph opens and comes back once the edit is stored.
    ASSERT_EQ(controller->modes().mode(), editor::CASENAME::PDFEITTEXTSHOULD);
    click(viewPoint(QPointF(90, 703)));
    ASSERT_TRUE(contentEditor->session().isTextOpen());
    EXPECT_EQ(controller->modes().mode(), editor::CASENAME::PDFEITTEXTING);
    QTextEdit *edit = contentEditor->textEditor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Hello brave world second line"));
    ASSERT_NE(barButton(QStringLiteral("Done")), nullptr);
    ASSERT_NE(barButton(QStringLiteral("Delete")), nullptr);
    edit->setPlainText(QStringLiteral("Hello gentle world, changed in place"));
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        EXPECT_FALSE(testsupport::saveScreenshot(&window, QStringLiteral("pdfedit-paragraph") + suffix).isEmpty());
    });
    barButton(QStringLiteral("Done"))->click();
    waitForStore(1);
    EXPECT_TRUE(storedMessage.isEmpty()) << storedMessage.toStdString();
    // Done ends the edit but keeps the tool, so the next click can open something else straight
    // away.
    EXPECT_EQ(controller->modes().mode(), editor::CASENAME::PDFEITTEXTSHOULD);
    const QString text = pageText(storedPage());
    EXPECT_TRUE(text.contains(QLatin1String("Hello gentle world, changed in place"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("brave")));

    // While an edit is open there is no undo: the edit works on the page as it was when it opened.
    click(viewPoint(QPointF(400, 350)));
    ASSERT_TRUE(contentEditor->session().isImageOpen());
    const int stepsBefore = historySteps;
    controller->perform(editor::EditorCommand::Undo);
    // There is no event to wait for when nothing is to happen, so a step gets 300 ms in which it
    // would show itself.
    test::spinFor(300);
    EXPECT_EQ(historySteps, stepsBefore) << "no undo while the edit is open";
    EXPECT_TRUE(pageText(storedPage()).contains(QLatin1String("Hello gentle world")));
    barButton(QStringLiteral("Done"))->click();  // unchanged: nothing is stored
    EXPECT_FALSE(contentEditor->session().isOpen());

    // One undo is enough: the image opened and closed unchanged added no step, so the last step is
    // still the paragraph's.
    undo();
    EXPECT_EQ(render(storedPage()), before) << "undo puts the page back";
    EXPECT_TRUE(pageText(storedPage()).contains(QLatin1String("Hello brave world")));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(PdfContentEditorTest, AParagraphOpensFittedWithItsMenuAndItsStyleReachesTheStoredPage)
{
    controller->actions().chooseTool(toolbars::AnnotationTool::EditText);
    click(viewPoint(QPointF(90, 703)));
    ASSERT_TRUE(contentEditor->session().isTextOpen());
    QTextEdit *edit = contentEditor->textEditor();
    ASSERT_NE(edit, nullptr);
    // Two lines 14 points apart: one line height makes the two as tall as the paragraph stood.
    const QRectF opened = contentEditor->session().state().bound;
    // The session's bound is in note points and the text document in view pixels, so the zoom has
    // to be multiplied in before they are compared. The document's margin is added above and below
    // the words, hence taken off twice.
    const double zoom = controller->canvas().noteViewport().zoomScale();
    // The line height is in points, without the zoom: two of them have to add up to the opened
    // box.
    EXPECT_NEAR(contentEditor->lineHeight() * 2, opened.height(), 0.2);
    EXPECT_NEAR(edit->document()->size().height() - 2 * edit->document()->documentMargin(), opened.height() * zoom, 1.0);
    EXPECT_FALSE(contentEditor->session().state().boundChanged) << "opening alone is no edit";

    components::XevMenuController &menu = components::XevMenuController::shared();
    EXPECT_EQ(MenuAccess::titles(menu), (QStringList{QStringLiteral("Edit Text"), QStringLiteral("Style"), QStringLiteral("Delete")}));
    EXPECT_TRUE(menu.isVisible());
    MenuAccess::choose(menu, QStringLiteral("Style"));
    textstyles::FontEditViewController *fontEditor = contentEditor->styleEditor();
    ASSERT_NE(fontEditor, nullptr);
    EXPECT_TRUE(fontEditor->isVisible());
    // The editor starts from the size found in the page, not from a default.
    EXPECT_DOUBLE_EQ(fontEditor->state().selectedFontSize(), 12);
    const int pixelsBefore = edit->font().pixelSize();
    for (int step = 0; step < 8; ++step)
        fontEditor->btnBigger()->click();  // 12 -> 20 points
    // The colour is handed to the state directly, without opening a picker.
    fontEditor->state().colorPicked(QColor(220, 0, 0));
    // From justified (its first line was full) to left: one word a line is not spread out letter by letter.
    for (int step = 0; step < 4 && fontEditor->state().selectedAlignment() != text::TextAlignment::Left; ++step)
        fontEditor->btnAlignment()->click();
    // The button goes through the alignments in turn. The loop stops after four presses at the
    // latest, so this makes sure that Left was reached and the loop did not simply run out.
    ASSERT_EQ(fontEditor->state().selectedAlignment(), text::TextAlignment::Left);
    EXPECT_EQ(contentEditor->session().textAlignment(), Qt::AlignLeft);
    EXPECT_GT(edit->font().pixelSize(), pixelsBefore);
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(220, 0, 0));
    EXPECT_TRUE(contentEditor->session().state().boundChanged);
    EXPECT_GT(contentEditor->session().state().bound.height(), opened.height()) << "the box follows the larger words";
    // Lines at least as high as the letters keep the larger words from running into one another.
    EXPECT_GE(contentEditor->lineHeight(), 20);
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        EXPECT_FALSE(testsupport::saveScreenshot(&window, QStringLiteral("pdfedit-paragraph-style") + suffix).isEmpty());
    });
    fontEditor->btnDone()->click();
    barButton(QStringLiteral("Done"))->click();
    waitForStore(1);
    EXPECT_TRUE(storedMessage.isEmpty()) << storedMessage.toStdString();
    const QByteArray stored = storedPage();
    // Exactly one: none would mean that the new words were lost, two that the old ones were left
    // under them.
    EXPECT_EQ(pageText(stored).count(QLatin1String("Hello brave world second line")), 1) << pageText(stored).toStdString();
    EXPECT_NEAR(editingtest::wordFontSize(stored, QStringLiteral("Hello")), 20, 0.5);
    // Drawn red where the blue words were.
    const QImage page = render(stored);
    // Covers 650 to 730 in user space, which is 62 to 142 from the top of the drawing, the place
    // where the paragraph stood.
    const QRect words(60, 792 - 730, 300, 80);
    EXPECT_GT(pixelsNear(page, words, QColor(220, 0, 0)), 50);
    // Not one blue pixel may be left. The red count above cannot show this, since old words under
    // the new ones would leave it as high.
    EXPECT_EQ(pixelsNear(page, words, QColor(0, 0, 255)), 0);
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(PdfContentEditorTest, TheParagraphMenuTypesInAndDeletes)
{
    controller->actions().chooseTool(toolbars::AnnotationTool::EditText);
    click(viewPoint(QPointF(90, 703)));
    ASSERT_TRUE(contentEditor->session().isTextOpen());
    QTextEdit *edit = contentEditor->textEditor();
    ASSERT_NE(edit, nullptr);
    components::XevMenuController &menu = components::XevMenuController::shared();
    // A click into the words while they are not typed in offers the menu again.
    menu.resetMenu();
    const QPoint inWords = edit->viewport()->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, inWords, edit->viewport()->mapToGlobal(inWords), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // A QTextEdit takes its mouse events on its viewport, so the press goes there and not to the
    // editor itself.
    QCoreApplication::sendEvent(edit->viewport(), &press);
    // The menu does not come up within the press, so its three titles are waited for.
    ASSERT_TRUE(test::spinUntil([&] { return MenuAccess::titles(menu).size() == 3; }));
    MenuAccess::choose(menu, QStringLiteral("Edit Text"));
    EXPECT_TRUE(edit->hasFocus());
    // Typing takes the menu away; the words grow the one box downwards, never the stored look.
    edit->textCursor().insertText(QStringLiteral("Typed "));
    // An empty list of titles is how the shared menu shows that it was taken down.
    EXPECT_TRUE(MenuAccess::titles(menu).isEmpty());
    // The arrow keys are the words' own: Shift+Left takes the letter before the caret, Left collapses.
    const int caret = edit->textCursor().position();
    QKeyEvent shiftLeft(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    QCoreApplication::sendEvent(edit, &shiftLeft);
    EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral(" "));
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &left);
    EXPECT_FALSE(edit->textCursor().hasSelection());
    // Left without Shift drops the selection and puts the caret at its start, one before where it
    // stood.
    EXPECT_EQ(edit->textCursor().position(), caret - 1);
    // Typing alone sets no style; a restyle here would mean that the words lose the look they have
    // on the page.
    EXPECT_TRUE(contentEditor->session().state().restyle == std::nullopt);
    // Typing took the menu away, so it has to be called up again before Delete can be chosen.
    contentEditor->showEditMenu();
    MenuAccess::choose(menu, QStringLiteral("Delete"));
    // Delete needs no Done: it ends the edit and stores the page by itself.
    waitForStore(1);
    EXPECT_FALSE(contentEditor->session().isOpen());
    const QString text = pageText(storedPage());
    EXPECT_FALSE(text.contains(QLatin1String("Hello"))) << text.toStdString();
    // Another paragraph of the same page has to come through the deletion unharmed.
    EXPECT_TRUE(text.contains(QLatin1String("Truetype words here")));
}

// Typing in the words brings the accessory bar under them: "Edit Font " shows the font editor in the
// keyboard's place (and reads "Keyboard" until pressed again), "Done" ends the edit and stores the page.
TEST_F(PdfContentEditorTest, TheAccessoryBarSwitchesToTheFontEditorAndItsDoneStoresThePage)
{
    controller->actions().chooseTool(toolbars::AnnotationTool::EditText);
    click(viewPoint(QPointF(90, 703)));
    ASSERT_TRUE(contentEditor->session().isTextOpen());
    QTextEdit *edit = contentEditor->textEditor();
    ASSERT_NE(edit, nullptr);
    ParagraphAccessoryBar *bar = contentEditor->accessoryBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible()) << "not before the words are typed in";
    EXPECT_TRUE(contentEditor->actionBar()->isVisible());
    MenuAccess::choose(components::XevMenuController::shared(), QStringLiteral("Edit Text"));
    // The bar follows the focus coming into the words, which may take a turn of the event loop.
    ASSERT_TRUE(test::spinUntil([&] { return bar->isVisible(); }));
    EXPECT_TRUE(contentEditor->isTyping());
    EXPECT_FALSE(contentEditor->actionBar()->isVisible()) << "the accessory bar stands in for the bar over the box";
    EXPECT_EQ(bar->fontItem()->text(), QStringLiteral("Edit Font "));
    EXPECT_EQ(bar->doneItem()->text(), QStringLiteral("Done"));
    // Attached under the words, no narrower than they are.
    EXPECT_GE(bar->geometry().top(), edit->geometry().bottom());
    EXPECT_LE(bar->geometry().top() - edit->geometry().bottom(), 20);
    EXPECT_GE(bar->width(), edit->width());

    bar->fontItem()->click();
    // There is an input view only while the font editor stands in for the keyboard; before and
    // after that it is null.
    QWidget *input = contentEditor->inputView();
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->isVisible());
    EXPECT_EQ(bar->fontItem()->text(), QStringLiteral("Keyboard"));
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row under the
    // bar: the two touch without a gap.
    EXPECT_EQ(input->geometry().top(), bar->geometry().bottom() + 1) << "in the keyboard's place, under the bar";
    textstyles::FontEditViewController *fontEditor = contentEditor->styleEditor();
    ASSERT_NE(fontEditor, nullptr);
    EXPECT_EQ(fontEditor->parentWidget(), input);
    // The same font editor appears in two forms. Here it is built into the input view and has no
    // Done of its own; opened from the "Style" entry further down, it is a popover with one.
    EXPECT_FALSE(fontEditor->state().isPopover());
    EXPECT_FALSE(fontEditor->btnDone()->isVisible()) << "the bar's own buttons lead out of it";
    for (int step = 0; step < 4; ++step)
        fontEditor->btnBigger()->click();  // 12 -> 16 points
    EXPECT_TRUE(contentEditor->session().state().boundChanged);
    EXPECT_TRUE(edit->hasFocus()) << "the caret stays in the words";
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        // The window is a plain widget, so it is given the palette of the theme in force before
        // its picture is taken.
        window.setPalette(QApplication::palette());
        EXPECT_FALSE(testsupport::saveScreenshot(&window, QStringLiteral("pdfedit-accessory-font-") + suffix).isEmpty());
    });
    bar->fontItem()->click();
    EXPECT_EQ(contentEditor->inputView(), nullptr);
    EXPECT_EQ(bar->fontItem()->text(), QStringLiteral("Edit Font "));
    EXPECT_TRUE(bar->isVisible()) << "typing goes on";
    // The words' edit menu keeps the text editor's own actions and adds "Style", which opens the font
    // editor as a popover.
    {
        // The menu is handed over to the caller, who has to delete it; the unique_ptr does so at
        // the end of the block.
        std::unique_ptr<QMenu> menu(contentEditor->editMenu());
        ASSERT_TRUE(menu);
        QStringList titles;
        // An action's text can carry a mnemonic and a shortcut: "&Copy\tCtrl+C" is cut down to
        // "Copy" before it is compared.
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                titles << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
        EXPECT_TRUE(titles.contains(QStringLiteral("Copy"))) << titles.join(',').toStdString();
        EXPECT_TRUE(titles.contains(QStringLiteral("Paste"))) << titles.join(',').toStdString();
        ASSERT_EQ(titles.last(), QStringLiteral("Style"));
        menu->actions().last()->trigger();
        ASSERT_NE(contentEditor->styleEditor(), nullptr);
        EXPECT_TRUE(contentEditor->styleEditor()->state().isPopover());
        EXPECT_TRUE(contentEditor->styleEditor()->isVisible());
        // The popover is closed before the typing goes on, so that it does not stand open when the
        // edit ends.
        contentEditor->styleEditor()->btnDone()->click();
    }

    // textCursor() gives a copy, but one that carries the selection, so inserting through it
    // replaces all the words.
    edit->selectAll();
    edit->textCursor().insertText(QStringLiteral("Bar words"));
    bar->doneItem()->click();
    waitForStore(1);
    EXPECT_TRUE(storedMessage.isEmpty()) << storedMessage.toStdString();
    EXPECT_FALSE(contentEditor->session().isOpen());
    // The bar is gone along with the edit, so the pointer held in this test must not be used any
    // more.
    EXPECT_EQ(contentEditor->accessoryBar(), nullptr);
    const QByteArray stored = storedPage();
    EXPECT_TRUE(pageText(stored).contains(QLatin1String("Bar words"))) << pageText(stored).toStdString();
    // The size was set before the words were replaced; the new words have to carry it into the
    // stored page.
    EXPECT_NEAR(editingtest::wordFontSize(stored, QStringLiteral("Bar")), 16, 0.5);
}

TEST_F(PdfContentEditorTest, AnImageDraggedToANewPlaceAndARefusalSaysWhy)
{
    controller->actions().chooseTool(toolbars::AnnotationTool::EditText);
    const QPointF start = viewPoint(QPointF(400, 350));
    // This first press and release only opens the image; the drag needs a second press, on the box
    // that then lies over it.
    mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, start, Qt::NoButton);
    ASSERT_TRUE(contentEditor->session().isImageOpen());
    ASSERT_NE(barButton(QStringLiteral("Replace")), nullptr);
    // Drag the box by its middle, 100 points to the left.
    const double zoom = controller->canvas().noteViewport().zoomScale();
    mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int step = 1; step <= 10; ++step)
        mouse(QEvent::MouseMove, start - QPointF(10 * step * zoom, 0), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, start - QPointF(100 * zoom, 0), Qt::NoButton);
    EXPECT_TRUE(contentEditor->session().state().boundChanged);
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        EXPECT_FALSE(testsupport::saveScreenshot(&window, QStringLiteral("pdfedit-image") + suffix).isEmpty());
    });
    barButton(QStringLiteral("Done"))->click();
    waitForStore(1);
    EXPECT_TRUE(storedMessage.isEmpty()) << storedMessage.toStdString();
    const QImage moved = render(storedPage());
    const QImage before = render(original);
    // The image moved 100 points to the left, so what was drawn at 350 now has to be at 250. The
    // row stays at 792 - 350 = 442.
    EXPECT_EQ(moved.pixelColor(QPoint(250, 792 - 350)), before.pixelColor(QPoint(350, 792 - 350)));

    // A paragraph in a font without widths is refused with its reason; nothing is stored.
    ASSERT_TRUE(test::spinUntil([&] { return manager->pendingSaves() == 0; }));
    // Drawn after the pending saves are through, so that the first edit can no longer change the
    // page behind the comparison below.
    const QImage page = render(storedPage());
    click(viewPoint(QPointF(80, 503)));
    EXPECT_FALSE(contentEditor->session().isOpen());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.front(), QStringLiteral("The font of this text has no widths; it cannot be edited."));
    // Still the one store of the image: the refused paragraph opened no session and wrote nothing.
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(render(storedPage()), page);  // (a page written out twice differs in its file identifier)
}

TEST_F(PdfContentEditorTest, ReplaceAsksForAFileOrTheLibraryAndAPictureThatCannotBeReadIsTold)
{
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    QImage green(40, 20, QImage::Format_RGB32);
    green.fill(Qt::green);
    const QString picture = pictures.filePath(QStringLiteral("green.png"));
    ASSERT_TRUE(green.save(picture));
    // The name says png but the content is plain text, so the file can be picked and fails only
    // when it is read as a picture.
    const QString notPicture = pictures.filePath(QStringLiteral("notes.png"));
    QFile bad(notPicture);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("this is no picture");
    bad.close();

    controller->actions().chooseTool(toolbars::AnnotationTool::EditText);
    click(viewPoint(QPointF(400, 350)));
    ASSERT_TRUE(contentEditor->session().isImageOpen());
    const QRectF before = contentEditor->session().state().bound;

    // Answers the question with `answer`, then picks `path` in the picker it opens.
    auto replaceWith = [&](const QString &answer, const QString &path) {
        barButton(QStringLiteral("Replace"))->click();
        // The click returns while the question is still open, which is why it can be looked up by
        // name among the window's children and answered here.
        QMessageBox *question = window.findChild<QMessageBox *>(QStringLiteral("pdfEditReplaceQuestion"));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->text(), QStringLiteral("How would you like to replace the image?"));
        QStringList answers;
        QAbstractButton *chosen = nullptr;
        for (QAbstractButton *button : question->buttons()) {
            answers.append(button->text());
            if (button->text() == answer)
                chosen = button;
        }
        // Compares the order of the answers as well as their wording.
        EXPECT_EQ(answers, (QStringList{QStringLiteral("Choose a File"), QStringLiteral("Import from Library"),
                                        QStringLiteral("Cancel")}));
        // An ASSERT inside the lambda leaves the lambda only, so the test goes on to the checks
        // after the call.
        ASSERT_NE(chosen, nullptr);
        chosen->click();
        QFileDialog *picker = window.findChild<QFileDialog *>(QStringLiteral("pdfEditReplacementPicker"));
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), answer);
        // A machine may have no pictures folder; the starting directory is checked only where
        // there is one.
        if (answer == QStringLiteral("Import from Library") && QDir(toolbars::picturesFolder()).exists()) {
            EXPECT_EQ(QDir(picker->directory()).absolutePath(), QDir(toolbars::picturesFolder()).absolutePath());
        }
        picker->selectFile(path);
        // QFileDialog keeps accept protected while QDialog has it public. The call goes through
        // the base class, and being virtual it still runs the file dialog's own.
        static_cast<QDialog *>(picker)->accept();
        settle();
    };

    replaceWith(QStringLiteral("Choose a File"), notPicture);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("The picture cannot be read.")});
    // A picture that cannot be read leaves the edit open and untouched, so the second attempt
    // starts from the same box.
    EXPECT_FALSE(contentEditor->session().state().boundChanged);

    replaceWith(QStringLiteral("Import from Library"), picture);
    EXPECT_TRUE(contentEditor->session().state().boundChanged);
    // The new picture keeps the old box's middle and fits inside it at its own proportions.
    const QRectF after = contentEditor->session().state().bound;
    EXPECT_NEAR(after.center().x(), before.center().x(), 0.5);
    EXPECT_NEAR(after.center().y(), before.center().y(), 0.5);
    // The green picture is 40 by 20, two to one. The old box of 200 by 100 has the same shape, so
    // the picture can fill it.
    EXPECT_NEAR(after.width() / after.height(), 2.0, 0.01);
    barButton(QStringLiteral("Done"))->click();
    waitForStore(1);
    EXPECT_TRUE(storedMessage.isEmpty()) << storedMessage.toStdString();
    // The page now draws the green picture where the old image was.
    const QImage stored = render(storedPage());
    int greenPixels = 0;
    for (int y = 0; y < stored.height(); ++y)
        for (int x = 0; x < stored.width(); ++x) {
            const QColor c = stored.pixelColor(x, y);
            // Adds one for a clearly green pixel. A box of 200 by 100 points holds some 20000 of
            // them at scale 1, far above the 100 asked for.
            greenPixels += c.green() > 200 && c.red() < 60 && c.blue() < 60;
        }
    EXPECT_GT(greenPixels, 100);
}

TEST_F(PdfContentEditorTest, EditPdfTextOfThePageTextsMenuOpensTheParagraphUnderTheSelection)
{
    const QPointF word = controller->pdfView().layout().userSpaceToNote(0).map(QPointF(80, 604));
    // The page's text is not there as soon as the note opens, so selecting the word is tried again
    // until it succeeds.
    ASSERT_TRUE(test::spinUntil([&] { return controller->pageText().selection().selectWord(word); }));
    ASSERT_TRUE(controller->pageText().hasSelection());
    controller->beginPDFTextEdit(0, controller->pageText().selection().selectedText());
    // The call switches to the Edit tool by itself; the test has chosen none up to here.
    EXPECT_EQ(controller->actions().currentTool(), toolbars::AnnotationTool::EditText);
    ASSERT_TRUE(contentEditor->session().isTextOpen());
    EXPECT_EQ(contentEditor->textEditor()->toPlainText(), QStringLiteral("Truetype words here"));
    // The selection is dropped when the paragraph opens, so the two do not lie over each other.
    EXPECT_FALSE(controller->pageText().hasSelection());
    EXPECT_TRUE(contentEditor->session().state().cut->font.embedded) << "the page's own TrueType program";

    // Leaving the mode (another tool) writes the edit.
    contentEditor->textEditor()->setPlainText(QStringLiteral("Other words here"));
    // Choosing another tool does the work of Done: the open edit is finished and stored, not
    // thrown away.
    controller->actions().chooseTool(toolbars::AnnotationTool::None);
    waitForStore(1);
    EXPECT_FALSE(contentEditor->session().isOpen());
    EXPECT_TRUE(pageText(storedPage()).contains(QLatin1String("Other words here")));
}
