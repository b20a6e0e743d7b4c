// A notebook in the note editor: its text list stands between the pages and the overlay, a click puts
// the caret in a paragraph, and keys typed on the canvas write and split paragraphs that are saved.

#include "overlay/OverlayStoreFixture.h"
#include "platform/canvas/CanvasFixtures.h"

#include "Screenshot.h"
#include "editor/NoteEditorController.h"
#include "pdfview/IPDFView.h"
#include "persistence/entities/Note.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"
#include "textnotes/ITextListViewController.h"
#include "textnotes/TextListLayer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

class NotebookTypingTest : public OverlayStoreFixture {
public:
    void SetUp() override
    {
        OverlayStoreFixture::SetUp();
        persistence::NotePDFStorage storage(manager->factories());
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(canvasfixtures::makeTextPdf(1));
        ASSERT_TRUE(document.ok());
        ASSERT_TRUE(storage.savePDFDocument(*note, document.value(), 0, true).ok());
        note->setIsNotebook(true);
        save(false);
        window.resize(800, 600);
        controller = std::make_unique<editor::NoteEditorController>(*manager, history.get(), &window);
        controller->widget()->resize(800, 600);
        window.show();
        // Keys reach the scene's focus item only in the active window.
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        controller.reset();
        OverlayStoreFixture::TearDown();
    }
    void click(const QPointF &notePoint)
    {
        const QPointF at = controller->canvas().noteViewport().viewPointOf(notePoint);
        QMouseEvent press(QEvent::MouseButtonPress, at, controller->canvas().viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(controller->canvas().viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, controller->canvas().viewport()->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(controller->canvas().viewport(), &release);
    }
    void key(int k, const QString &text = {})
    {
        QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&controller->canvas(), &event);
    }
    void typeText(const QString &text)
    {
        for (QChar c : text)
            key(0, QString(c));
    }
    QStringList storedTexts() const
    {
        QStringList out;
        for (const auto &p : note->allParagraphs())
            out << p->attributedText().string();
        return out;
    }

    QWidget window;
    std::unique_ptr<editor::NoteEditorController> controller;
};

TEST_F(NotebookTypingTest, AClickAndKeysWriteParagraphsThatAreSaved)
{
    ASSERT_TRUE(controller->openNote(note->objectID(), 0));
    ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() > 0; }));
    textnotes::ITextListViewController &list = controller->textList();
    ASSERT_EQ(list.snapshot().main().size(), 1) << "an empty notebook starts with one empty paragraph";
    const QRectF cell = list.frames().cellFrames.value(*list.paragraphAt(0)->recordName());
    click(cell.center());
    ASSERT_TRUE(controller->textListLayer().isEditing());
    typeText("Hello");
    key(Qt::Key_Return);
    typeText("World");
    EXPECT_EQ(list.snapshot().main().size(), 2);
    EXPECT_EQ(list.paragraphAt(1)->attributedText().string(), "World");
    controller->flushPendingSaves();
    settle();
    EXPECT_EQ(storedTexts(), QStringList({"Hello", "World"}));
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        EXPECT_FALSE(testsupport::saveScreenshot(&window, "editor_notebook_typing_" + suffix).isEmpty());
    });
}

// The cell of an empty paragraph is taller than its line of text: a click anywhere in it, the gap below
// the text too, must leave the caret there for the keys.
TEST_F(NotebookTypingTest, AClickAnywhereInAParagraphsCellStartsTheTyping)
{
    ASSERT_TRUE(controller->openNote(note->objectID(), 0));
    ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() > 0; }));
    textnotes::ITextListViewController &list = controller->textList();
    ASSERT_EQ(list.snapshot().main().size(), 1);
    const QRectF cell = list.frames().cellFrames.value(*list.paragraphAt(0)->recordName());
    const struct {
        const char *name;
        QPointF point;
    } cases[] = {
        {"on the text's line", cell.topLeft() + QPointF(cell.width() / 2, 2)},
        {"in the gap below the text", cell.bottomLeft() + QPointF(cell.width() / 2, -1.5)},
        {"at the cell's left end, low", cell.bottomLeft() + QPointF(2, -1.5)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        controller->textListLayer().endEditing();
        const QString before = list.paragraphAt(0)->attributedText().string();
        click(c.point);
        EXPECT_TRUE(controller->textListLayer().isEditing());
        typeText("x");
        EXPECT_EQ(list.paragraphAt(0)->attributedText().string(), before + QLatin1Char('x')) << "the key went nowhere";
    }
}
