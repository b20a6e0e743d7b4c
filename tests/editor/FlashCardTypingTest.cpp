// Typing in a flash card entered by clicks on the canvas: the keys are the card's (letters that choose
// tools elsewhere included), and every way the typing ends stores the side's text.

#include "EditorOnPageFixture.h"
#include "PopupMenuCatcher.h"
#include "platform/canvas/CanvasFixtures.h"

#include "annotations/GroupGeometry.h"
#include "annotations/layers/FreeTextBoxItem.h"
#include "annotations/layers/IFlashCardView.h"
#include "editor/EditorActions.h"
#include "editor/NoteEditorController.h"
#include "overlay/FloatingView.h"
#include "pdfview/IPDFView.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QStyleHints>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <functional>

using namespace editor;
using toolbars::AnnotationTool;

class FlashCardTypingTest : public EditorOnPageFixture {
public:
    // The card is saved before the editor is shown, so it is already stored when a test opens the
    // note. Its back is turned up, which is why the typing in these tests lands in the back's
    // text.
    void SetUp() override
    {
        EditorOnPageFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(storePage());
        card = userGroup(QRectF(100, 200, 300, 160));
        card->setIsFlashCard(true);
        card->setIsFrontShowing(false);
        save(false);
        showEditor();
    }

    // The page layout and the card's view may appear only after the event loop has run, so both
    // are awaited; cardView() can be used without a null check after that.
    void openAndWait()
    {
        ASSERT_TRUE(controller->openNote(note->objectID(), 0));
        ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() == 1; }));
        ASSERT_TRUE(test::spinUntil([&] { return cardView() != nullptr; }));
    }
    // Looked up afresh on each call; null while the card has no layer, or its layer has no flash
    // card view.
    annotations::IFlashCardView *cardView() const
    {
        annotations::IAnnotLayer *layer =
            controller->floatingView().layers().layer(card->recordName().value());
        return layer ? dynamic_cast<annotations::IFlashCardView *>(layer->viewForFlashCard()) : nullptr;
    }
    // Takes note coordinates and converts them at the time of the call, so a point stays on the
    // same spot of the note after scrolling. A release still names the left button but reports
    // none held, as Qt does.
    void mouse(QEvent::Type type, const QPointF &notePoint)
    {
        const QPointF at = controller->canvas().noteViewport().viewPointOf(notePoint);
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, controller->canvas().viewport()->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        event.setTimestamp(clock);
        QCoreApplication::sendEvent(controller->canvas().viewport(), &event);
    }
    void click(const QPointF &notePoint)
    {
        clock += 10000;  // never the next click of a row
        mouse(QEvent::MouseButtonPress, notePoint);
        mouse(QEvent::MouseButtonRelease, notePoint);
    }
    // Keys go to the canvas rather than to the card's text item, so the tests also cover how the
    // canvas passes them on.
    void key(int k, const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&controller->canvas(), &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&controller->canvas(), &release);
    }
    // Refreshes the card before each read, because the test polls this while saves may still be
    // landing.
    QString storedBack()
    {
        main()->refreshObject(card, false);
        return annotations::backText(*card).string();
    }

    std::shared_ptr<persistence::AnnotationGroup> card;
    // Milliseconds for mouse events only; click() moves it on, and the press and release of one
    // click share a value.
    ulong clock = 0;
};

TEST_F(FlashCardTypingTest, EveryWayTheTypingEndsStoresTheShowingSidesText)
{
    openAndWait();
    // Inside the card, which spans 100 to 400 across and 200 to 360 down.
    const QPointF emptyPart(300, 320);
    struct Row {
        const char *how;
        const char *typed;  // letters that choose tools when nothing is typed in
        std::function<void()> end;
        std::optional<CASENAME> mode;  // the mode afterwards, for an open note
    };
    // The order matters: each row types onto the text left by the one before, and closing the note
    // comes last because the loop never opens it again.
    const Row rows[] = {
        {"Escape", "pet", [&] { key(Qt::Key_Escape); }, CASENAME::WAITING},
        {"a click beside the card", " hat", [&] { click(QPointF(500, 600)); }, CASENAME::WAITING},
        {"choosing the brush", " lip", [&] { controller->actions().chooseTool(AnnotationTool::Brush); },
         CASENAME::DRAWING_PENCILNOTEXIST},
        {"closing the note", " tea", [&] { controller->closeNote(); }, std::nullopt},
    };
    QString expected;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.how);
        // The brush row leaves a drawing mode behind; the next row's clicks need the waiting mode
        // to select and enter the card.
        controller->actions().chooseTool(AnnotationTool::None);
        // The first click selects the card; the second, on the selected card, drops the selection
        // and starts the typing.
        click(emptyPart);
        ASSERT_EQ(controller->floatingView().selection(), QStringList{card->recordName().value()});
        click(emptyPart);
        EXPECT_TRUE(controller->floatingView().selection().isEmpty());
        ASSERT_EQ(controller->currentMode(), CASENAME::TEXTEDITING);
        annotations::FreeTextBoxItem *back = cardView()->backView()->textView();
        ASSERT_TRUE(back->isEditing()) << "the back shows and is typed in";
        // Turns 'p' into Qt::Key_A + 15, which is Qt::Key_P. The sum holds only for lowercase
        // letters, so a row may type just those and spaces.
        for (const QChar c : QString::fromLatin1(row.typed))
            key(c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_A + (c.unicode() - 'a'), QString(c));
        // Grows from "pet" to "pet hat", "pet hat lip" and "pet hat lip tea", which also shows
        // that re-entering the card keeps its earlier text.
        expected += QString::fromLatin1(row.typed);
        EXPECT_EQ(back->toPlainText(), expected);
        EXPECT_EQ(controller->actions().currentTool(), AnnotationTool::None) << "the letters chose no tool";
        EXPECT_EQ(controller->currentMode(), CASENAME::TEXTEDITING);

        row.end();
        // The closing row has no mode, so the text item is not touched after its note has closed.
        if (row.mode) {
            EXPECT_FALSE(back->isEditing());
            EXPECT_EQ(controller->currentMode(), *row.mode);
        }
        // Once no save is left: an earlier save landing last would leave the text short.
        EXPECT_TRUE(test::spinUntil([&] { return manager->pendingSaves() == 0 && storedBack() == expected; }))
            << "stored: " << storedBack().toStdString();
    }
}

// With a picture copied, the click beside the card that ends the typing is no tap on blank paper: it opens
// no paste menu. The next click there, made while waiting, does.
TEST_F(FlashCardTypingTest, TheClickThatEndsTheTypingOpensNoPasteMenu)
{
    openAndWait();
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QGuiApplication::clipboard()->setImage(picture);
    PopupMenuCatcher menus;
    const QPointF emptyPart(300, 320);
    click(emptyPart);
    click(emptyPart);
    ASSERT_EQ(controller->currentMode(), CASENAME::TEXTEDITING);

    click(QPointF(500, 600));
    ASSERT_EQ(controller->currentMode(), CASENAME::WAITING);
    // A paste menu waits for the double click time to pass, so checking at once would prove
    // nothing; twice that interval gives a wrongly opened one time to show.
    QElapsedTimer waited;
    waited.start();
    test::spinUntil([&] { return waited.elapsed() > 2 * QGuiApplication::styleHints()->mouseDoubleClickInterval(); });
    EXPECT_EQ(menus.opened, 0);

    // Shows that the picture can be pasted and the catcher sees menus, so the zero above was not
    // for lack of either.
    click(QPointF(500, 600));
    EXPECT_TRUE(test::spinUntil([&] { return menus.opened == 1; })) << "a click while waiting opens it";
    // The clipboard is shared by the whole application, so the picture would otherwise still be
    // there for later tests.
    QGuiApplication::clipboard()->clear();
}
